# What `cmake --install BUILD --prefix FOLDER` lays out: the folder a school
# copies, everything at its top as the program looks for it beside itself.
#
#   chengxiu, chengxiu-bank          the two programs
#   data.dat, data.ini               the sample bank
#   fonts/                           (a school's folder) AR PL UKai and UMing,
#                                    DejaVu Sans, with their copyright files
#   使用说明.txt, 题目模板.txt       (a school's folder) the leaflet and the
#                                    question template, from windows/ or linux/
#
# A school's folder is the Windows one, or a Linux one made with
# -DCHENGXIU_SCHOOL_FOLDER=ON (scripts/linux.sh); a plain Linux install
# (/opt/chengxiu) takes the system's fonts. On Windows the text files get
# CR LF line ends, as Notepad shows them. scripts/windows.sh and
# scripts/linux.sh install into the folder and then add the libraries and
# the Qt plugins the programs need.

install(TARGETS chengxiu chengxiu-bank RUNTIME DESTINATION .)

# The sample bank is made by running the programs of a build for this machine
# (sample/); a cross build is told where such a build put it.
if(CMAKE_CROSSCOMPILING)
  set(default_bank_dir "")
else()
  set(default_bank_dir ${PROJECT_BINARY_DIR}/program)
endif()
set(CHENGXIU_SAMPLE_BANK_DIR "${default_bank_dir}" CACHE PATH
  "Folder holding the sample data.dat (a Linux build's program/ folder)")
if(WIN32)
  set(default_school_folder ON)
else()
  set(default_school_folder OFF)
endif()
option(CHENGXIU_SCHOOL_FOLDER "Install the fonts, the leaflet and the question template too (a folder a school copies)"
  ${default_school_folder})
set(CHENGXIU_ARPHIC_FONT_DIR /usr/share/fonts/truetype/arphic CACHE PATH
  "Folder of ukai.ttc and uming.ttc (a school's folder)")
set(CHENGXIU_DEJAVU_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
  "Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf (a school's folder)")
set(CHENGXIU_FONT_COPYRIGHT_DIR /usr/share/doc CACHE PATH
  "Folder of fonts-arphic-ukai/, fonts-arphic-uming/ and fonts-dejavu-core/ with their copyright files (a school's folder)")

# A copy of text file SOURCE in the build folder with CR LF line ends, made
# when CMake runs (again when SOURCE changes); its path goes into OUT_VAR.
function(chengxiu_crlf_copy source out_var)
  get_filename_component(name ${source} NAME)
  set(copy ${PROJECT_BINARY_DIR}/crlf/${name})
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  set(old "")
  if(EXISTS ${copy})
    file(READ ${copy} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${copy} "${text}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  set(${out_var} ${copy} PARENT_SCOPE)
endfunction()

set(bank_settings ${PROJECT_SOURCE_DIR}/sample/data.ini)
if(WIN32)
  set(leaflets ${PROJECT_SOURCE_DIR}/windows/使用说明.txt ${PROJECT_SOURCE_DIR}/windows/题目模板.txt)
  chengxiu_crlf_copy(${bank_settings} bank_settings)
  set(crlf_leaflets)
  foreach(leaflet ${leaflets})
    chengxiu_crlf_copy(${leaflet} copy)
    list(APPEND crlf_leaflets ${copy})
  endforeach()
  set(leaflets ${crlf_leaflets})
else()
  set(leaflets ${PROJECT_SOURCE_DIR}/linux/使用说明.txt ${PROJECT_SOURCE_DIR}/linux/题目模板.txt)
endif()
if(CHENGXIU_SCHOOL_FOLDER)
  install(FILES ${leaflets} DESTINATION .)

  install(FILES ${CHENGXIU_ARPHIC_FONT_DIR}/ukai.ttc ${CHENGXIU_ARPHIC_FONT_DIR}/uming.ttc
    ${CHENGXIU_DEJAVU_FONT_DIR}/DejaVuSans.ttf ${CHENGXIU_DEJAVU_FONT_DIR}/DejaVuSans-Bold.ttf
    DESTINATION fonts)
  install(FILES ${CHENGXIU_FONT_COPYRIGHT_DIR}/fonts-arphic-uming/copyright
    DESTINATION fonts RENAME AR-PL-UMing-copyright.txt)
  install(FILES ${CHENGXIU_FONT_COPYRIGHT_DIR}/fonts-arphic-ukai/copyright
    DESTINATION fonts RENAME AR-PL-UKai-copyright.txt)
  install(FILES ${CHENGXIU_FONT_COPYRIGHT_DIR}/fonts-dejavu-core/copyright
    DESTINATION fonts RENAME DejaVu-copyright.txt)
endif()

# (data.ini is the file the sample bank was built with)
if(CHENGXIU_SAMPLE_BANK_DIR)
  install(FILES ${CHENGXIU_SAMPLE_BANK_DIR}/data.dat ${bank_settings} DESTINATION .)
else()
  message(STATUS "The installed folder gets no sample bank: CHENGXIU_SAMPLE_BANK_DIR names no folder")
endif()
