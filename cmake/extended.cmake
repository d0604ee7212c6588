# The Extended working format: the hardware's long double where it is the x87
# 80-bit format (x86-64, i386), the software type with the same bits elsewhere.
# RECTIFIER_SOFT_EXTENDED=ON forces the software type on x86 too, to test it.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "not x87");
int main() { return 0; }
]] RECTIFIER_HAVE_X87_LONG_DOUBLE)

# The software type forms its exact products and quotients in unsigned __int128, which
# 64-bit targets and WebAssembly have; 32-bit ones such as i386 (where the x87
# format serves) do not.
check_cxx_source_compiles([[
#ifndef __SIZEOF_INT128__
#error "no unsigned __int128"
#endif
int main() { return 0; }
]] RECTIFIER_HAVE_INT128)

option(RECTIFIER_SOFT_EXTENDED "Evaluate in the software Extended type even where long double is x87" OFF)
if(NOT RECTIFIER_HAVE_X87_LONG_DOUBLE AND NOT RECTIFIER_SOFT_EXTENDED)
  message(STATUS "long double is not the x87 format: Extended is the software type")
  set(RECTIFIER_SOFT_EXTENDED ON CACHE BOOL
      "Evaluate in the software Extended type even where long double is x87" FORCE)
endif()
if(RECTIFIER_SOFT_EXTENDED AND NOT RECTIFIER_HAVE_INT128)
  message(FATAL_ERROR "The software Extended needs unsigned __int128, which this compiler lacks")
endif()
if(RECTIFIER_SOFT_EXTENDED)
  # Every translation unit must see the same Extended.
  add_compile_definitions(RECTIFIER_SOFT_EXTENDED=1)
endif()
