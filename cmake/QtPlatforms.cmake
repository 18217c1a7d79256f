# keyloom_link_qt_platforms(<target>)
#
# The Windows build links a static Qt: the plugins a program needs are
# linked into it. Windows' own platform is the program's, with Windows'
# native widget style; tests draw on the offscreen platform. Elsewhere Qt
# loads its plugins at run time: nothing to do.
function(keyloom_link_qt_platforms target)
  if(WIN32 AND KEYLOOM_WITH_QT)
    set(plugins Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin)
    if(TARGET Qt6::QWindowsVistaStylePlugin)
      list(APPEND plugins Qt6::QWindowsVistaStylePlugin)
    endif()
    qt_import_plugins(${target} INCLUDE ${plugins})
  endif()
endfunction()
