# Stages the data files and the free ROM images beside the program.
set(KV_FREE_ROM_DIR /usr/share/spectrum-roms CACHE PATH "Folder of the free 48K BASIC ROM images")
set(KV_BASIC_ROM ${KV_FREE_ROM_DIR}/opense.rom)
set(KV_STUB_ROM ${KV_FREE_ROM_DIR}/opense-stub.rom)
if(NOT EXISTS ${KV_BASIC_ROM} OR NOT EXISTS ${KV_STUB_ROM})
  message(FATAL_ERROR "The free ROM images are missing (${KV_BASIC_ROM}); run scripts/install-deps")
endif()

set(KV_STAGED_DATA kstv.ini palette.ini keyboard.cfg)
set(KV_STAGE_OUTPUTS)
foreach(f ${KV_STAGED_DATA})
  add_custom_command(OUTPUT ${KV_STAGE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${f} ${KV_STAGE_DIR}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${f})
  list(APPEND KV_STAGE_OUTPUTS ${KV_STAGE_DIR}/${f})
endforeach()

add_custom_command(OUTPUT ${KV_STAGE_DIR}/48.rom
  COMMAND ${CMAKE_COMMAND} -E copy ${KV_BASIC_ROM} ${KV_STAGE_DIR}/48.rom
  DEPENDS ${KV_BASIC_ROM})
list(APPEND KV_STAGE_OUTPUTS ${KV_STAGE_DIR}/48.rom)

# Two-ROM models: the stub that pages in BASIC, then BASIC.
foreach(rom 128.rom plus2.rom pentagon.rom)
  add_custom_command(OUTPUT ${KV_STAGE_DIR}/${rom}
    COMMAND sh -c "cat '${KV_STUB_ROM}' '${KV_BASIC_ROM}' > '${KV_STAGE_DIR}/${rom}'"
    DEPENDS ${KV_STUB_ROM} ${KV_BASIC_ROM}
    VERBATIM)
  list(APPEND KV_STAGE_OUTPUTS ${KV_STAGE_DIR}/${rom})
endforeach()

add_custom_target(kv_stage ALL DEPENDS ${KV_STAGE_OUTPUTS})
