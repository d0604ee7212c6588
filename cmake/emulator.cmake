# In a cross build the tests start the program through the emulator: this script
# does that, and the cross build's test preset names it in RECTIFIER_BINARY.
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR AND RECTIFIER_BUILD_TESTS)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/rectifier-emulated
       CONTENT "#!/bin/sh\nexec ${emulator} $<TARGET_FILE:rectifier> \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endif()
