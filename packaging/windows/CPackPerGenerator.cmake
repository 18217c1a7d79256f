# Read by cpack once per generator: the installer takes the installed
# layout, the archive the portable program folder.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_COMPONENTS_ALL installed)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_COMPONENTS_ALL portable)
endif()
