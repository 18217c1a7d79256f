# cmake -DBUILD=<build folder> -DQT=<Qt for Windows> -DOUT=<kit folder> -P RelinkKit.cmake
#
# Makes the kit that lets a user relink keyloom.exe with a Qt of their own
# (keyloom links Qt statically): keyloom's own object code, exactly as the
# shipped program was linked from it, and relink.sh, the same link command
# with Qt's files taken from $QT. The command is the one the build used to
# link keyloom.exe (its link.txt and response files): every file of the
# build folder it names is copied into lib/, every file of Qt is named
# relative to $QT, and the cross compiler is called by its name.
foreach(var BUILD QT OUT)
  if(NOT ${var})
    message(FATAL_ERROR "RelinkKit.cmake needs -D${var}=...")
  endif()
endforeach()
set(dir ${BUILD}/src/app/CMakeFiles/keyloom.dir)
if(NOT EXISTS ${dir}/link.txt)
  message(FATAL_ERROR "${dir}/link.txt is missing: build keyloom first")
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/lib)

# link.txt holds one command per line (the object archive made afresh, then
# the link); each is rewritten on its own.
file(STRINGS ${dir}/link.txt commands)
set(relink_lines)
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  if(command STREQUAL "")
    continue()
  endif()
  # Response files (@file) hold the rest of a command: read them in.
  separate_arguments(words UNIX_COMMAND "${command}")
  set(expanded)
  foreach(word IN LISTS words)
    if(word MATCHES "^@(.*)$")
      set(rsp ${CMAKE_MATCH_1})
      if(NOT IS_ABSOLUTE ${rsp})
        set(rsp ${BUILD}/src/app/${rsp})
      endif()
      file(READ ${rsp} more)
      string(STRIP "${more}" more)
      separate_arguments(more UNIX_COMMAND "${more}")
      list(APPEND expanded ${more})
    else()
      list(APPEND expanded ${word})
    endif()
  endforeach()

  set(out_words)
  set(first TRUE)
  set(skip_next FALSE)
  foreach(word IN LISTS expanded)
    if(first)
      # The program (compiler, archiver, cmake) by its name, from the PATH.
      get_filename_component(word ${word} NAME)
      set(first FALSE)
      list(APPEND out_words ${word})
      continue()
    endif()
    if(skip_next)
      set(skip_next FALSE)
      list(APPEND out_words keyloom.exe)
      continue()
    endif()
    if(word STREQUAL "-o")
      set(skip_next TRUE)
      list(APPEND out_words -o)
      continue()
    endif()
    # The executable's import library is not needed.
    if(word MATCHES "^-Wl,--out-implib")
      continue()
    endif()
    set(path ${word})
    if(NOT IS_ABSOLUTE ${path})
      set(path ${BUILD}/src/app/${word})
    endif()
    get_filename_component(path ${path} ABSOLUTE)
    # Prefixes compared as text: the folders' names hold "+" and ".".
    string(FIND "${path}" "${QT}/" in_qt)
    string(FIND "${path}" "${BUILD}/" in_build)
    if(word MATCHES "^-")
      list(APPEND out_words ${word})
    elseif(in_qt EQUAL 0)
      string(REPLACE "${QT}/" "\"$QT\"/" word "${path}")
      list(APPEND out_words ${word})
    elseif(in_build EQUAL 0 AND (EXISTS ${path} AND NOT IS_DIRECTORY ${path} OR word MATCHES "\\.(a|obj|res)$"))
      file(RELATIVE_PATH rel ${BUILD} ${path})
      string(REPLACE "/" "_" name "${rel}")
      if(EXISTS ${path} AND NOT IS_DIRECTORY ${path})
        configure_file(${path} ${OUT}/lib/${name} COPYONLY)
      endif()
      list(APPEND out_words lib/${name})
    else()
      list(APPEND out_words ${word})
    endif()
  endforeach()
  list(JOIN out_words " " line)
  list(APPEND relink_lines "${line}")
endforeach()
list(JOIN relink_lines "\n" relink)
file(WRITE ${OUT}/relink.sh
  "#!/bin/sh\n"
  "# Relinks keyloom.exe from keyloom's object code in lib/ and the Qt for\n"
  "# Windows (static, MinGW-w64) in \$QT, with the command the shipped program\n"
  "# was linked with. Run it in this folder: QT=/path/to/qt ./relink.sh\n"
  "set -e\n"
  ": \"\${QT:?set QT to the folder of your Qt for Windows}\"\n"
  "cd \"\$(dirname \"\$0\")\"\n"
  "${relink}\n")
file(CHMOD ${OUT}/relink.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
     WORLD_EXECUTE)
