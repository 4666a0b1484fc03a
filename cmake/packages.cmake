# Every library the build uses, found once, here, each as one imported target
# named after its package (PkgConfig::GTK3 is gtk+-3.0). The targets that
# use them name them in their own CMakeLists.txt.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(mozeria_packages
  # The program and its tools (deps/run/)
  SDL2=sdl2 X11=x11 XSS=xscrnsaver XI=xi XCB=xcb XCB_PRESENT=xcb-present
  GTK3=gtk+-3.0 GDK_X11=gdk-x11-3.0 GLIB=glib-2.0 GIO=gio-2.0 GDK_PIXBUF=gdk-pixbuf-2.0
  GST=gstreamer-1.0 GST_APP=gstreamer-app-1.0 GST_VIDEO=gstreamer-video-1.0
  PIPEWIRE=libpipewire-0.3
  TINYXML2=tinyxml2 JPEG=libjpeg PNG=libpng)
if(MOZERIA_TESTS)
  # The tests' own: a GStreamer plugin, synthetic key presses, a bus peer.
  list(APPEND mozeria_packages GST_BASE=gstreamer-base-1.0 XTST=xtst GIO_UNIX=gio-unix-2.0)
endif()
foreach(entry IN LISTS mozeria_packages)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
endforeach()

if(MOZERIA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MOZERIA_BENCH)
  find_package(benchmark REQUIRED)
  # The converters' peers, benchmarked beside ours when they are there.
  pkg_check_modules(CONVERTER_PEERS IMPORTED_TARGET GLOBAL pixman-1 libswscale libavutil)
endif()
find_program(HELP2MAN help2man REQUIRED)
