# Fails, naming them, if some examples have no facts in tests/objects/facts.
if(MISSING)
  string(REPLACE ";" ", " MISSING "${MISSING}")
  message(FATAL_ERROR "These examples have no facts in tests/objects/facts: ${MISSING}. "
                      "Add tests/objects/facts/<example>.json (see tests/objects/README.md).")
endif()
message(STATUS "Every example has its facts")
