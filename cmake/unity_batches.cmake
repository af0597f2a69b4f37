# Unity batches: a target's sources compiled a few to a translation unit, so the headers they share
# are parsed once per batch instead of once per file. Files of one batch see each other's
# file-local names (anonymous namespaces, static functions, macros, using-directives), so the
# batches are chosen from the sources themselves:
# - two files that declare the same name at file scope never share a batch (many test files have a
#   kFrame or a Counter of their own; two same-named helpers in one batch would either not compile
#   or, as overloads, quietly call each other's);
# - a file that defines a macro, instantiates a template explicitly or includes the X11 headers is
#   compiled alone (the macro would reach the files after it);
# - files share a batch only when their file-scope using-directives are the same (a namespace alias
#   or using-declaration may meet only its like).
# A file-scope name is read from a line that starts at column 0, as every declaration outside a
# class or function does in this tree. Reading too much only makes batches smaller.
#
# Included by the build (vx_unity_batches() in VxBuild.cmake) and by the check of the grouping
# itself (scripts/tests/unity_batches).

# vx_unity_reaches_x11(<file> <out var> [<depth>]): whether <file> or a header it includes in
# quotes, up to three deep, includes the X11 headers. Their short global names (Window, Display) and
# macros (None, Bool, Status) would meet the other files of a batch, so such a file is compiled alone.
function(vx_unity_reaches_x11 file out)
  set(depth 0)
  if(ARGC GREATER 2)
    set(depth ${ARGV2})
  endif()
  get_property(known GLOBAL PROPERTY VX_UNITY_X11_${file} SET)
  if(known)
    get_property(reaches GLOBAL PROPERTY VX_UNITY_X11_${file})
    set(${out} ${reaches} PARENT_SCOPE)
    return()
  endif()
  file(READ "${file}" text)
  set(reaches FALSE)
  if(text MATCHES "#[ \t]*include[ \t]*<X11/")
    set(reaches TRUE)
  elseif(depth LESS 3)
    get_filename_component(dir "${file}" DIRECTORY)
    set(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..")
    string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"\n]+\"" includes "${text}")
    math(EXPR next "${depth} + 1")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" include "${include}")
      foreach(base "${dir}" "${root}/engine/src" "${root}/game/src" "${root}/engine/tests/support"
                   "${root}/engine/tests" "${root}/game/tests")
        get_filename_component(header "${base}/${include}" ABSOLUTE)
        if(EXISTS "${header}" AND NOT IS_DIRECTORY "${header}")
          vx_unity_reaches_x11("${header}" reaches ${next})
          break()
        endif()
      endforeach()
      if(reaches)
        break()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY VX_UNITY_X11_${file} ${reaches})
  set(${out} ${reaches} PARENT_SCOPE)
endfunction()

# vx_unity_scan(<file> <names var> <usings var> <alone var>)
function(vx_unity_scan file names_var usings_var alone_var)
  file(READ "${file}" text)
  set(text "\n${text}")
  set(alone FALSE)
  # An explicit instantiation instantiates again what another file's instantiation of a member
  # already has in the same batch, which clang refuses.
  if(text MATCHES "\n(#[ \t]*define|template[ \t]+[^< \t])")
    set(alone TRUE)
  endif()
  # Attributes at a line's start would hide the declaration after them; array bounds, captures and
  # template arguments are dropped, so the name is the last word or the word before "(".
  string(REGEX REPLACE "\n\\[\\[[^]\n]*\\]\\][ \t]*" "\n" text "${text}")
  string(REGEX REPLACE "\\[[^]\n]*\\]" "" text "${text}")
  foreach(depth RANGE 3)
    string(REGEX REPLACE "<[^<>\n]*>" "" text "${text}")
  endforeach()
  # List separators and brackets would split or join the lines below.
  string(REGEX REPLACE "[][;]" " " text "${text}")
  string(REGEX MATCHALL "\n[A-Za-z_#:}][^\n]*" lines "${text}")
  set(names)
  set(usings)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^#")
    elseif(line MATCHES "^using[ \t]+namespace[ \t]+([A-Za-z0-9_:]+)")
      list(APPEND usings "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^namespace[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*([A-Za-z0-9_:]+)")
      # An alias may be declared again, for the same namespace: kept as <name>=<namespace>.
      list(APPEND names "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
    elseif(line MATCHES "^}[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
      # An object declared with its type: struct { ... } gName;
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using[ \t]+(([A-Za-z0-9_:]*::)?([A-Za-z_][A-Za-z0-9_]*))")
      # So may a using-declaration, for the same entity.
      list(APPEND names "${CMAKE_MATCH_3}=${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[A-Z][A-Z0-9_]*[ \t]*\\(" OR
           line MATCHES "^(namespace|public|private|protected)([^A-Za-z0-9_]|$)" OR
           line MATCHES "^template[ \t]*$" OR NOT line MATCHES "^[A-Za-z_:]")
      # Macro calls (TEST, TEST_F, ...), namespaces, a template head alone.
    elseif(line MATCHES "^([^=({]*[^A-Za-z0-9_])?(struct|class|union|enum)[ \t]+((class|struct)[ \t]+)?([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_5}")
    else()
      string(REGEX REPLACE "[={].*$" "" decl "${line}")
      # A function: the name before the first parenthesis, unless qualified (a member's body).
      if(decl MATCHES "\\(")
        if(NOT decl MATCHES "^([^(]*[^A-Za-z0-9_:~])?([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
          continue()
        endif()
        set(name "${CMAKE_MATCH_2}")
      elseif(decl MATCHES "(^|[^A-Za-z0-9_:~])([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
        set(name "${CMAKE_MATCH_2}")
      else()
        continue()
      endif()
      if(NOT name MATCHES "^(operator|main)$")
        list(APPEND names "${name}")
      endif()
    endif()
  endforeach()
  if(NOT alone)
    vx_unity_reaches_x11("${file}" alone)
  endif()
  list(REMOVE_DUPLICATES names)
  list(REMOVE_DUPLICATES usings)
  list(SORT usings)
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${usings_var} "${usings}" PARENT_SCOPE)
  set(${alone_var} ${alone} PARENT_SCOPE)
endfunction()

# vx_unity_group(<out var> <batch size> <files...>): sets <out var> to one entry per file, in order:
# the number of its batch, or "-" for a file compiled alone. A file joins the first batch that has
# room, the same using-directives and none of its names; else it opens a new batch.
function(vx_unity_group out size)
  set(result)
  set(batches 0)
  foreach(file IN LISTS ARGN)
    vx_unity_scan("${file}" names usings alone)
    if(alone)
      list(APPEND result "-")
      continue()
    endif()
    # Plain names meet any use of the name; <name>=<target> meets the name with another target.
    set(plain ${names})
    list(FILTER plain EXCLUDE REGEX "=")
    set(same ${names})
    list(FILTER same INCLUDE REGEX "=")
    string(JOIN "|" pattern ${plain})
    set(found "")
    set(i 0)
    while(i LESS batches)
      if(batch_usings_${i} STREQUAL "${usings}" AND batch_count_${i} LESS size AND
         (NOT plain OR NOT batch_names_${i} MATCHES ";(${pattern})[;=]"))
        set(found ${i})
        foreach(entry IN LISTS same)
          string(REGEX REPLACE "=.*" "" name "${entry}")
          string(FIND "${batch_names_${i}}" ";${entry};" at)
          if(batch_names_${i} MATCHES ";${name}[;=]" AND at EQUAL -1)
            set(found "")
            break()
          endif()
        endforeach()
        if(NOT found STREQUAL "")
          break()
        endif()
      endif()
      math(EXPR i "${i} + 1")
    endwhile()
    if(found STREQUAL "")
      set(found ${batches})
      math(EXPR batches "${batches} + 1")
      set(batch_usings_${found} "${usings}")
      set(batch_count_${found} 0)
      set(batch_names_${found} ";")
    endif()
    math(EXPR batch_count_${found} "${batch_count_${found}} + 1")
    if(names)
      string(JOIN ";" joined ${names})
      set(batch_names_${found} "${batch_names_${found}}${joined};")
    endif()
    list(APPEND result ${found})
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
