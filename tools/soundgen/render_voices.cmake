# Speaks every quick phrase in every voice of the table with espeak-ng, one WAV file per
# phrase and voice, named as the client builds the name of a spoken phrase:
#
#   "v" + voice set "27" + voice code + sex + voice sex code + group + phrase number + ".wav"
#
# voice codes 10, 20, 30, 40; sex 0 (female, voice sex code 2) or 1 (male, code 3); group
# "a" for the phrases of section "chat", "b" for those of section "chat1"; the phrase
# number is the phrase's key. So the second phrase of "chat" in the male voice 30 is
# "v" "27" "30" "1" "3" "a" "2" ".wav" = v273013a2.wav.
#
# Run as: cmake -DESPEAK=... -DPHRASES=chat.txt.utf8 -DOUT=folder -DSTAMP=file -P render_voices.cmake
foreach(required ESPEAK PHRASES OUT STAMP)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "render_voices.cmake: ${required} is not set")
  endif()
endforeach()

# voice code, sex, voice sex code, espeak-ng variant, pitch (0..99), words a minute.
# Each voice of a sex has its own variant, pitch and pace, so the players can be told apart.
set(voices
  "10|0|2|f1|64|155"
  "20|0|2|f2|74|170"
  "30|0|2|f3|44|140"
  "40|0|2|f5|84|182"
  "10|1|3|m1|50|155"
  "20|1|3|m2|60|170"
  "30|1|3|m3|42|140"
  "40|1|3|m4|68|182")
# Below espeak-ng's full amplitude (100), whose loudest syllables touch full scale.
set(amplitude 75)

# Debian's espeak-ng 1.51 reads the Mandarin voice's pinyin with English letter sounds;
# the pinyin variant of the same voice reads Chinese characters as Chinese.
set(language cmn-latn-pinyin)

# Only section headers and numbered keys; comment lines are left out here, since a ';'
# would split a line in two.
file(STRINGS "${PHRASES}" lines ENCODING UTF-8 REGEX "^[ \t]*[^; \t]")

file(MAKE_DIRECTORY "${OUT}")
# Files of phrases that are gone from the source would otherwise stay behind.
file(GLOB stale "${OUT}/v27*.wav")
if(stale)
  file(REMOVE ${stale})
endif()

set(group "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^\\[(.*)\\]$")
    string(STRIP "${CMAKE_MATCH_1}" section)
    string(TOLOWER "${section}" section)
    if(section STREQUAL "chat")
      set(group a)
    elseif(section STREQUAL "chat1")
      set(group b)
    else()
      set(group "")
    endif()
    continue()
  endif()
  if(line MATCHES "^num[ \t]*=" OR group STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)[ \t]*=[ \t]*(.*)$")
    message(FATAL_ERROR "render_voices.cmake: ${PHRASES}: cannot read \"${line}\" "
                        "(a phrase with an ASCII ';' is split there)")
  endif()
  math(EXPR number "${CMAKE_MATCH_1}")  # "07" names the file of phrase 7
  set(text "${CMAKE_MATCH_2}")
  if(text STREQUAL "")
    continue()
  endif()
  foreach(voice IN LISTS voices)
    string(REPLACE "|" ";" fields "${voice}")
    list(GET fields 0 code)
    list(GET fields 1 sex)
    list(GET fields 2 sexCode)
    list(GET fields 3 variant)
    list(GET fields 4 pitch)
    list(GET fields 5 speed)
    set(file "${OUT}/v27${code}${sex}${sexCode}${group}${number}.wav")
    execute_process(
      COMMAND "${ESPEAK}" -v "${language}+${variant}" -a ${amplitude} -p ${pitch} -s ${speed} -w "${file}" "${text}"
      RESULT_VARIABLE result
      ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT EXISTS "${file}")
      message(FATAL_ERROR "render_voices.cmake: espeak-ng failed on \"${text}\": ${errors}")
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "render_voices.cmake: no phrase found in ${PHRASES}")
endif()
message(STATUS "Spoke ${count} phrase files into ${OUT}")
file(TOUCH "${STAMP}")
