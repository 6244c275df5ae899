#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// A linked GL program of the current context. Owned by its ShaderPrograms registry; valid until
// the program is removed or the context is lost.
class ShaderProgram {
 public:
  unsigned handle() const { return handle_; }
  // Location of a uniform, -1 when the program has none of that name (looked up once).
  int uniform(const std::string& name);
  // Attribute names in location order: attribute i is bound to location i.
  const std::vector<std::string>& attributes() const { return attributes_; }

 private:
  friend class ShaderPrograms;
  unsigned handle_ = 0;
  std::vector<std::string> attributes_;
  std::unordered_map<std::string, int> uniforms_;
};

// Shader programs by name. The sources (GLSL ES `#version 100`) stay on the CPU, so programs can
// be registered before any GPU context exists, and each is compiled again on its first use after
// a context loss. Registering, querying and removing need no GL; program() needs the context
// current.
class ShaderPrograms {
 public:
  ShaderPrograms() = default;
  ShaderPrograms(const ShaderPrograms&) = delete;
  ShaderPrograms& operator=(const ShaderPrograms&) = delete;

  // Registers the sources under `name`; `attributes` are bound to locations 0, 1, 2... in the
  // order given. False, and the earlier program kept, when the name is already taken.
  bool add(const std::string& name, std::string vertexSource, std::string fragmentSource,
           std::vector<std::string> attributes = {});
  bool has(const std::string& name) const { return entries_.count(name) != 0; }
  // Forgets the program (deletes its GL object: the context must be current if it was built).
  bool remove(const std::string& name);
  std::size_t size() const { return entries_.size(); }

  // The linked program, built on first use. Null for an unknown name, and for sources that fail
  // to compile or link: then one line names the program and gives the compiler's log, and the
  // program is not tried again until the next context.
  ShaderProgram* program(const std::string& name);
  // The compiler's or linker's message of the last failed build of `name` (empty if none).
  const std::string& error(const std::string& name) const;

  // The context is gone: forget every GL handle without calling GL.
  void contextLost();
  // Deletes every built program (context current); the sources stay registered.
  void releaseGl();

 private:
  struct Entry {
    std::string vertex, fragment;
    ShaderProgram program;
    bool failed = false;
    std::string error;
  };
  bool build(Entry& e);
  std::map<std::string, Entry> entries_;
};

}  // namespace eng
