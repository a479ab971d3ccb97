// GLSL programs through the ARB shader objects, each stage compiled behind
// the common prefix "data\shaders\glsl_base.glsl".
#include <map>
#include <set>
#include <vector>

#include "core/error.h"
#include "render/backend.h"
#include "render/backend_shared.h"
#include "render/gl/gl_local.h"
#include "render/render_maths.h"
#include "render/shader.h"

// Gives each CShaderProgram a heap record holding its ARB program and stage handles, the uniform
// names already reported and a cache of uniform locations. Load releases any previous program and
// compiles each named stage from its base name plus .glsl_v or .glsl_f, behind the shared prefix.
// Every named stage must compile, and at least one stage must be named; the stages are then
// linked, and a failure at any step releases everything. Bind installs the linked program, or
// program 0 when nothing is loaded. The Set calls find locations through GetUniformLocation and
// skip the upload when the location is -1.
struct ShaderProgramRecord {
    // Handles are 0 when not made; Release deletes only the non-zero ones.
    GLhandleARB program = 0;
    GLhandleARB vertexStage = 0;
    GLhandleARB fragmentStage = 0;
    uint32_t unused = 0;
    // Names already reported as unknown uniforms, passed to ReportUnknownUniform.
    std::set<std::string> reported;
    // Uniform locations by name, asked of the driver once per linked program
    // (every draw sets the standard matrices by name); emptied with the rest
    // of the record when the program is released or loaded again.
    std::map<std::string, int> locations;
};

// Returns an empty string when the reported length is below 2, which is at most a terminator.
static std::string InfoLog(GLhandleARB object) {
    GLint length = 0;
    glGetObjectParameterivARB_(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length < 2)
        return std::string();
    // One extra zeroed byte keeps the text terminated even if the driver fills the whole length.
    std::vector<char> text(size_t(length) + 1, 0);
    GLsizei got = 0;
    glGetInfoLogARB_(object, length, &got, text.data());
    return std::string(text.data());
}

// Returns 0 when the file reads as empty, when the object cannot be made, or when compilation
// fails.
static GLhandleARB CompileShaderStage(const std::string& fileName, GLenum stageType) {
    const std::string& prefix = ShaderPrefixText();
    std::string text = ReadShaderStage(fileName);
    if (text.empty())
        return 0;
    // The driver numbers log lines from the start of the prefix, so RewriteShaderLog is given the
    // prefix's line count.
    std::string source = prefix + "\n" + text;
    GLhandleARB stage = glCreateShaderObjectARB_(stageType);
    if (stage == 0)
        return 0;
    const GLcharARB* strings[1] = {source.c_str()};
    glShaderSourceARB_(stage, 1, strings, nullptr);
    glCompileShaderARB_(stage);
    GLint compiled = 0;
    glGetObjectParameterivARB_(stage, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    std::string log = InfoLog(stage);
    // The log is reported even when compilation succeeds.
    if (!log.empty())
        ReportError("Error", fileName + ":\n" + RewriteShaderLog(log, PrefixLineCount(prefix)));
    if (!compiled) {
        glDeleteObjectARB_(stage);
        return 0;
    }
    return stage;
}

CShaderProgram::CShaderProgram() : record(new ShaderProgramRecord), loaded(false) {}

CShaderProgram::~CShaderProgram() {
    Release();
    delete record;
}

// Can run on an empty record. Objects are deleted only while shaders and a context exist, and the
// reset record also empties the location cache.
void CShaderProgram::Release() {
    if (GetCurrentShaderProgram() == this)
        SetCurrentShaderProgram(nullptr);
    if (glShadersAvailable && HasRenderContext()) {
        if (record->vertexStage)
            glDeleteObjectARB_(record->vertexStage);
        if (record->fragmentStage)
            glDeleteObjectARB_(record->fragmentStage);
        if (record->program)
            glDeleteObjectARB_(record->program);
    }
    *record = ShaderProgramRecord();
    loaded = false;
}

void CShaderProgram::Load(const std::string& vertexBase, const std::string& fragmentBase) {
    if (!glShadersAvailable)
        return;
    Release();
    ClearGLErrors();
    // An empty base name means that stage is absent; otherwise the extension is appended, so
    // "water" gives "water.glsl_v".
    std::string vertexFile = vertexBase.empty() ? "" : vertexBase + ".glsl_v";
    std::string fragmentFile = fragmentBase.empty() ? "" : fragmentBase + ".glsl_f";
    if (!vertexFile.empty())
        record->vertexStage = CompileShaderStage(vertexFile, GL_VERTEX_SHADER_ARB);
    if (!fragmentFile.empty())
        record->fragmentStage = CompileShaderStage(fragmentFile, GL_FRAGMENT_SHADER_ARB);
    CheckGLError(true, "Compiling shaders:\n");
    // The load stops after releasing what compiled when any named stage failed or when neither
    // stage was named.
    bool failed = (!vertexFile.empty() && !record->vertexStage) ||
                  (!fragmentFile.empty() && !record->fragmentStage);
    if (failed || (!record->vertexStage && !record->fragmentStage)) {
        Release();
        return;
    }

    GLhandleARB program = glCreateProgramObjectARB_();
    if (record->vertexStage)
        glAttachObjectARB_(program, record->vertexStage);
    if (record->fragmentStage)
        glAttachObjectARB_(program, record->fragmentStage);
    glLinkProgramARB_(program);
    GLint linked = 0;
    glGetObjectParameterivARB_(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    std::string log = InfoLog(program);
    std::string names = vertexFile.empty() ? fragmentFile
                        : fragmentFile.empty() ? vertexFile : vertexFile + " and " + fragmentFile;
    // A non-empty log is reported even when the link succeeds.
    if (!log.empty() || !linked)
        ReportError("Error", "Linking Shaders:\n" + names + "\n" + log);
    if (!linked) {
        glDeleteObjectARB_(program);
        program = 0;
    }
    CheckGLError(true, "Linking Shaders:\n");
    record->program = program;
    // Only a linked program sets loaded; otherwise Release deletes the stages and resets the
    // record.
    if (program)
        loaded = true;
    else
        Release();
}

void CShaderProgram::Bind() {
    if (!glShadersAvailable)
        return;
    // An unloaded program installs program 0 but is still recorded as current.
    glUseProgramObjectARB_(loaded ? record->program : 0);
    SetCurrentShaderProgram(this);
}

int CShaderProgram::GetUniformLocation(const std::string& name) {
    if (!glShadersAvailable || !record->program)
        return -1;
    // A result of -1 is cached as well, so an unknown name is asked of the driver and reported
    // only once per linked program.
    auto known = record->locations.find(name);
    if (known != record->locations.end())
        return known->second;
    int location = glGetUniformLocationARB_(record->program, name.c_str());
    record->locations.emplace(name, location);
    if (location == -1)
        ReportUnknownUniform(record->reported, name);
    return location;
}

// Each Set call uploads one value to the program in use; GL_FALSE means the matrix is read
// column-major without transposing.
void CShaderProgram::SetMatrix4(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniformMatrix4fvARB_(at, 1, GL_FALSE, v);
}

void CShaderProgram::SetMatrix3(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniformMatrix3fvARB_(at, 1, GL_FALSE, v);
}

void CShaderProgram::SetMatrix2(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniformMatrix2fvARB_(at, 1, GL_FALSE, v);
}

void CShaderProgram::SetVector4(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniform4fvARB_(at, 1, v);
}

void CShaderProgram::SetVector3(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniform3fvARB_(at, 1, v);
}

void CShaderProgram::SetVector2(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniform2fvARB_(at, 1, v);
}

void CShaderProgram::SetFloat(const std::string& name, const float* v) {
    int at = GetUniformLocation(name);
    if (at != -1)
        glUniform1fvARB_(at, 1, v);
}

// Program 0 is installed only while shaders and a context exist; the current record is cleared
// either way.
void UnbindShaderProgram() {
    if (glShadersAvailable && HasRenderContext())
        glUseProgramObjectARB_(0);
    SetCurrentShaderProgram(nullptr);
}

void WriteStandardMatrices(CShaderProgram& program, const Matrix4& world, const Matrix4& view,
                           const Matrix4& projection) {
    WriteGLSLStandardMatrices(program, world, view, projection);
}
