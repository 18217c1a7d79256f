# Fails when a file of the portable folders (the engine, the platform
# interfaces, the virtual keyboard, the test backends) calls the system
# directly or leans on one compiler, or an engine file that includes Qt:
# those belong in a backend folder or on the program's side, so that the
# engine builds for every system keyloom runs on, with or without Qt. Run as cmake -DSRC=<src folder> -P CheckPortableSources.cmake.
cmake_minimum_required(VERSION 3.25)
set(portable config lighting macros protocol runtime actions device platform platform/virtual platform/test)
set(forbidden
  "#include <unistd\\.h>" "#include <sys/" "#include <fcntl\\.h>" "#include <pthread\\.h>"
  "#include <dirent\\.h>" "#include <poll\\.h>" "#include <pwd\\.h>" "#include <dlfcn\\.h>"
  "#include <termios\\.h>" "#include <linux/" "#include <windows\\.h>"
  "[^A-Za-z_]syscall\\(" "::open\\(" "[^A-Za-z_]fork\\(" "[^A-Za-z_]pthread_[a-z]" "[^A-Za-z_]mkfifo\\("
  "__attribute__")
# The engine needs no Qt either; only the program's side of the platform
# (DeviceNotifier.h, SignalWatcher.h, HidBackend.h) speaks Qt.
set(engine config lighting macros protocol runtime actions device)
set(failures "")
foreach(folder ${portable})
  file(GLOB files ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(file ${files})
    # The one place that wraps a compiler's attribute for everyone else.
    if(file MATCHES "/platform/PrintfFormat\\.h$")
      continue()
    endif()
    file(STRINGS ${file} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      set(patterns ${forbidden})
      if(folder IN_LIST engine)
        list(APPEND patterns "#include <Q")
      endif()
      foreach(pattern ${patterns})
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH shown ${SRC} ${file})
          string(APPEND failures "  ${shown}:${number}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "system calls, compiler attributes or Qt in portable folders:\n${failures}")
endif()
