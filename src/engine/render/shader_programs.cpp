/*
 * Keeps shader sources by name and turns them into linked GL programs when first asked for. add()
 * only stores; program() returns the cached result or runs build(), which compiles both stages and
 * links them. A zero handle_ marks a program as not built, and contextLost() and releaseGl() bring
 * entries back to that state so that the next program() call builds again.
 */
#include "engine/render/shader_programs.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace eng {

namespace {

// GL info logs span lines; the engine logs one line per failure.
std::string oneLine(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\0')) s.pop_back();
  for (char& c : s) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

std::string shaderLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  std::string log(len > 0 ? static_cast<std::size_t>(len) : 0, '\0');
  // The length GL reports counts the closing zero byte, so a 20-character message gives 21;
  // oneLine() trims that byte off.
  if (len > 0) glGetShaderInfoLog(shader, len, nullptr, log.data());
  return oneLine(log);
}

std::string programLog(GLuint program) {
  GLint len = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
  std::string log(len > 0 ? static_cast<std::size_t>(len) : 0, '\0');
  if (len > 0) glGetProgramInfoLog(program, len, nullptr, log.data());
  return oneLine(log);
}

GLuint compile(GLenum kind, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(kind);
  if (s == 0) {
    error = "cannot create a shader object";
    return 0;
  }
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log has to be read before the shader is deleted. On failure nothing is left for the
    // caller to free.
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + shaderLog(s);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

int ShaderProgram::uniform(const std::string& name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const int loc = handle_ ? glGetUniformLocation(handle_, name.c_str()) : -1;
  // A miss is stored as -1 too, so GL is asked once per name. Names looked up while handle_ is 0
  // are also stored as -1, until build() clears the map.
  uniforms_.emplace(name, loc);
  return loc;
}

bool ShaderPrograms::add(const std::string& name, std::string vertexSource, std::string fragmentSource,
                         std::vector<std::string> attributes) {
  if (has(name)) return false;
  // Map nodes do not move, so pointers handed out by program() survive later additions.
  Entry& e = entries_[name];
  e.vertex = std::move(vertexSource);
  e.fragment = std::move(fragmentSource);
  e.program.attributes_ = std::move(attributes);
  return true;
}

bool ShaderPrograms::remove(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  if (it->second.program.handle_) glDeleteProgram(it->second.program.handle_);
  entries_.erase(it);
  return true;
}

ShaderProgram* ShaderPrograms::program(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    logLine("no shader program \"" + name + "\" is registered");
    return nullptr;
  }
  Entry& e = it->second;
  if (e.program.handle_) return &e.program;
  // Without this test, broken sources would be compiled and logged again at each call.
  if (e.failed) return nullptr;
  if (!build(e)) {
    e.failed = true;
    logLine("shader program \"" + name + "\" failed to build: " + e.error);
    return nullptr;
  }
  return &e.program;
}

bool ShaderPrograms::build(Entry& e) {
  e.error.clear();
  GLuint vs = compile(GL_VERTEX_SHADER, e.vertex, e.error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, e.fragment, e.error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Bindings take effect at link time, so they must be made before glLinkProgram. A list of two
  // names gets locations 0 and 1.
  for (std::size_t i = 0; i < e.program.attributes_.size(); ++i) {
    glBindAttribLocation(p, static_cast<GLuint>(i), e.program.attributes_[i].c_str());
  }
  glLinkProgram(p);
  // The program keeps what it needs; the shader objects can go.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    e.error = "link: " + programLog(p);
    glDeleteProgram(p);
    return false;
  }
  e.program.handle_ = p;
  // Locations belong to one linked program, so those found earlier must not outlive it.
  e.program.uniforms_.clear();
  return true;
}

const std::string& ShaderPrograms::error(const std::string& name) const {
  static const std::string kNone;
  auto it = entries_.find(name);
  return it == entries_.end() ? kNone : it->second.error;
}

void ShaderPrograms::contextLost() {
  for (auto& [name, e] : entries_) {
    // The handle is dropped without glDeleteProgram, as its number may name another object in the
    // next context. Clearing failed gives broken sources one more try there.
    e.program.handle_ = 0;
    e.program.uniforms_.clear();
    e.failed = false;
  }
}

void ShaderPrograms::releaseGl() {
  for (auto& [name, e] : entries_) {
    if (e.program.handle_) glDeleteProgram(e.program.handle_);
    e.program.handle_ = 0;
    e.program.uniforms_.clear();
    e.failed = false;
  }
}

}  // namespace eng
