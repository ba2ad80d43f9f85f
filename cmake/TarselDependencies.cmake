# Every outside library the suite calls, found once for all deliverables.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network DBus Test LinguistTools PrintSupport)
find_package(Qt6 6.4 QUIET OPTIONAL_COMPONENTS WebEngineWidgets OpenGL OpenGLWidgets)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale libswresample)
pkg_check_modules(X11LIBS REQUIRED IMPORTED_TARGET x11 xext)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
find_package(pugixml REQUIRED)
find_package(spdlog REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(tarsel_asio INTERFACE)
target_include_directories(tarsel_asio INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(tarsel_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)

if(TARSEL_BENCH)
  find_package(benchmark QUIET)
endif()
