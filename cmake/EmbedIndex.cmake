# Files compiled into a target and found by key at run time.
#   borq_embed_dir(TARGET DIR): every file below DIR, keyed by its path below DIR without its
#     extension ("kamarTexture", "State_Menu/skeletonXML"). Adding a file needs a CMake re-run
#     (the glob is CONFIGURE_DEPENDS, so ninja does that itself).
#   borq_embed_as(TARGET KEY FILE): one file under a fixed key.
#   borq_write_embed_index(TARGET): writes the index of all of them (embedded_index.h's find()).

function(borq_embed_as target key file)
  string(MAKE_C_IDENTIFIER "blob_${key}" ident)
  borq_embed(${target} ${ident} ${file})
  set_property(TARGET ${target} APPEND PROPERTY BORQ_EMBEDDED "${ident}|${key}")
endfunction()

function(borq_embed_dir target dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dir}/*")
  list(SORT files)
  foreach(f ${files})
    file(RELATIVE_PATH rel "${dir}" "${f}")
    string(REGEX REPLACE "\\.[^./]*$" "" key "${rel}")
    borq_embed_as(${target} "${key}" "${f}")
  endforeach()
endfunction()

function(borq_write_embed_index target)
  get_property(entries TARGET ${target} PROPERTY BORQ_EMBEDDED)
  set(decls "")
  set(rows "")
  foreach(e ${entries})
    string(FIND "${e}" "|" bar)
    string(SUBSTRING "${e}" 0 ${bar} ident)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${e}" ${from} -1 key)
    string(APPEND decls "extern const unsigned char ${ident}[];\nextern const std::size_t ${ident}_size;\n")
    string(APPEND rows "    {\"${key}\", ${ident}, &${ident}_size},\n")
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/embedded_index.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Generated: the index of files compiled into the program.
#include <cstddef>
#include <string_view>
#include \"embedded_index.h\"
namespace embedded {
@decls@
namespace {
struct Row { const char* key; const unsigned char* data; const std::size_t* size; };
const Row kRows[] = {
@rows@    {nullptr, nullptr, nullptr}};
}  // namespace
Blob find(std::string_view key) {
  for (const Row* r = kRows; r->key; ++r) {
    if (key == r->key) return {r->data, *r->size};
  }
  return {};
}
std::size_t count() { return sizeof(kRows) / sizeof(kRows[0]) - 1; }
const char* keyAt(std::size_t i) { return i < count() ? kRows[i].key : nullptr; }
}  // namespace embedded
" @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
