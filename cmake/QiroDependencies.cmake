# Every third-party package the build uses, found once here.
set(QT_NO_PRIVATE_MODULE_WARNING ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Qml Quick QuickControls2 Network DBus Charts Svg Multimedia PrintSupport Test QuickTest)
qt_standard_project_setup()
set(CMAKE_AUTOMOC ON)

find_package(QCoro6 REQUIRED COMPONENTS Core Network Qml)
find_package(SQLiteCpp REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(QuaZip-Qt6 REQUIRED)
find_package(ZXing REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(Threads REQUIRED)
