# Debian packages through CPack (`cpack -G DEB` in the build folder):
#   qv-runtime        the server, the tools, the data, the activation file,
#                     the systemd user unit, the defaults for every user
#   libqv-client1     the client library applications run with
#   libqv-client-dev  its headers, CMake package and pkg-config file
#   python3-qv-runtime the Python client
# Library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv-runtime)
set(CPACK_PACKAGE_VENDOR "qv_Runtime developers")
set(CPACK_PACKAGE_CONTACT "qv_Runtime developers <qv-runtime@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged with DESTDIR and the real prefix, so the files written at install
# time (the activation file, the unit, the defaults) name /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server client dev python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Files under /etc are the package's own defaults, replaced on upgrade; a
# user's changes go to the user's own settings file.
set(CPACK_WARN_ON_ABSOLUTE_INSTALL_DESTINATION OFF)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME qv-runtime)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "dbus")
# A Wayland session without XWayland draws the windows through Qt's Wayland
# platform.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "shared runtime server of the qv construction suite
Started by the D-Bus session bus for each user: settings, post bus,
translation, progress meter, message windows, clipboard, registry.")
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME libqv-client1)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "C++ client library of the qv_Runtime server
What the suite's applications link to reach the qv_Runtime server.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libqv-client-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libqv-client1 (= ${PROJECT_VERSION}), qt6-base-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "development files of the qv_Runtime client library
Headers, CMake package (find_package(qv_Runtime)) and pkg-config file (qv_client).")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-qv-runtime)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, python3-dbus, python3-gi, qv-runtime (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python client of the qv_Runtime server
Late-bound objects of every class, events, by-reference values (import qv_runtime).")
include(CPack)
