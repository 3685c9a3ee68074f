# The installed SDK: the library, its headers, a CMake package
# (find_package(TSSDK CONFIG) gives TSSDK::TSSDK), a pkg-config file (tssdk)
# and the simulator's guide.
include(CMakePackageConfigHelpers)

set(tssdk_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/tssdk)
set(tssdk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TSSDK)
set(tssdk_pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS TSSDK EXPORT TSSDKTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/TSSDK.h include/TSSDK_Sim.h DESTINATION ${tssdk_include_dir})

install(EXPORT TSSDKTargets NAMESPACE TSSDK:: DESTINATION ${tssdk_cmake_dir})
configure_package_config_file(TSSDKConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/TSSDKConfig.cmake
    INSTALL_DESTINATION ${tssdk_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TSSDKConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TSSDKConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/TSSDKConfigVersion.cmake
        DESTINATION ${tssdk_cmake_dir})

# The .pc file names its prefix relative to itself, so that an install moved
# elsewhere, or made with `cmake --install --prefix`, still describes itself.
file(RELATIVE_PATH tssdk_pc_prefix /${tssdk_pkgconfig_dir} /)
string(REGEX REPLACE "/$" "" tssdk_pc_prefix "${tssdk_pc_prefix}")
configure_file(tssdk.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tssdk.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tssdk.pc DESTINATION ${tssdk_pkgconfig_dir})

install(FILES sim/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME simulator.md)
