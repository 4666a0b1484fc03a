#!/usr/bin/env bash
# GStreamer's installed plugins minus PipeWire's (gstreamer1.0-pipewire), for
# a program under test that must list no PipeWire cameras while a PipeWire
# session runs. Run it as
#   gst_without_pipewire.sh -- command args...
# (in a temporary folder, removed after), or source it, then
#   gst_without_pipewire <folder>
# makes the plugin folder and room for a registry of its own in <folder>
# (the caller removes it) and sets without_pipewire to the command prefix
# (env ...) that runs a program with them; the pid of
#   "${without_pipewire[@]}" program args...
# run with exec is the program's own.
# Why: PipeWire 0.3.65's GStreamer device provider frees a proxy twice when
# a device monitor is stopped soon after it started, as Mozeria's camera
# list is at every start: about one start in five aborts under a PipeWire
# session. The shared camera does not use GStreamer's PipeWire elements.
gst_without_pipewire() {
  local folder=$1 system plugin
  system=$(pkg-config --variable=pluginsdir gstreamer-1.0 2>/dev/null)
  [ -d "$system" ] || system=/usr/lib/$(gcc -dumpmachine 2>/dev/null)/gstreamer-1.0
  mkdir -p "$folder/plugins"
  for plugin in "$system"/*.so; do
    case $plugin in */libgstpipewire.so) ;; *) ln -sf "$plugin" "$folder/plugins/" ;; esac
  done
  without_pipewire=(env GST_PLUGIN_SYSTEM_PATH_1_0="$folder/plugins" GST_REGISTRY_1_0="$folder/registry.bin")
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ "${1:-}" = "--" ] && shift
  folder=$(mktemp -d /tmp/gst-without-pipewire.XXXXXX)
  gst_without_pipewire "$folder"
  "${without_pipewire[@]}" "$@"
  status=$?
  rm -rf "$folder"
  exit $status
fi
