#!/usr/bin/env bash
# Runs a command with stand-in cameras plugged in: GStreamer finds our test
# plugin beside its own, and keeps its registry in a private file beside the
# plugin, so the user's registry never sees it.
#   with_standin_cameras.sh <plugin folder> <camera letters> -- command args...
# Letters pick the cameras (tests/support/standin_camera/standin_cameras.cpp),
# e.g. "AB"; "" plugs none in.
set -u
plugins=$1 cameras=$2
shift 2
[ "${1:-}" = "--" ] && shift
[ -d "$plugins" ] || { echo "with_standin_cameras: no plugin folder $plugins" >&2; exit 1; }
export GST_PLUGIN_PATH="$plugins${GST_PLUGIN_PATH:+:$GST_PLUGIN_PATH}"
export GST_REGISTRY="$plugins/../standin-registry.bin"
export MOZERIA_STANDIN_CAMERAS="$cameras"
exec "$@"
