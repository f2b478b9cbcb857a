# cmake -DFILE=PATH -DLIMIT=BYTES -P check-size.cmake: fails when FILE is larger than LIMIT.
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} does not exist")
endif()
file(SIZE "${FILE}" _size)
if(_size GREATER LIMIT)
  message(FATAL_ERROR "${FILE} is ${_size} bytes, more than the limit of ${LIMIT} bytes")
endif()
message(STATUS "${FILE}: ${_size} bytes (limit ${LIMIT})")
