# cmake -DINPUT=README.md -DOUTPUT=<file> -P MakeUserReadme.cmake
#
# Writes the README that is installed for users: README.md up to its "end of the
# user's page" line, without what only the repository has (the parts between
# "<!-- repository only -->" and "<!-- end repository only -->"), and with each
# screen as its text alone: the picture's line, the folding around the text and
# the screen markers are left out.
file(READ "${INPUT}" text)

string(FIND "${text}" "<!-- end of the user's page" end)
if(end LESS 0)
  message(FATAL_ERROR "${INPUT} has no \"end of the user's page\" line")
endif()
string(SUBSTRING "${text}" 0 ${end} text)

string(LENGTH "<!-- end repository only -->\n" stop_length)
string(FIND "${text}" "<!-- repository only -->" start)
while(start GREATER_EQUAL 0)
  string(FIND "${text}" "<!-- end repository only -->\n" stop)
  if(stop LESS start)
    message(FATAL_ERROR "${INPUT}: a \"repository only\" part without its end")
  endif()
  math(EXPR after "${stop} + ${stop_length}")
  string(SUBSTRING "${text}" 0 ${start} before)
  string(SUBSTRING "${text}" ${after} -1 rest)
  set(text "${before}${rest}")
  string(FIND "${text}" "<!-- repository only -->" start)
endwhile()

string(REGEX REPLACE "\n!\\[[^]\n]*\\]\\(docs/screens/[^)\n]*\\.svg\\)\n" "\n" text "${text}")
string(REGEX REPLACE "\n<details><summary>[^\n]*</summary>\n" "\n" text "${text}")
string(REGEX REPLACE "\n</details>\n" "\n" text "${text}")
string(REGEX REPLACE "\n<!-- (end )?screen[^\n]*-->\n" "\n" text "${text}")
string(REGEX REPLACE "\n\n\n+" "\n\n" text "${text}")
string(REGEX REPLACE "\n+$" "\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
