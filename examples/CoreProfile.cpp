// A panel with an OpenGL 3.3 core-profile context: a vertex buffer, a
// vertex array and two shaders draw a turning triangle, placed by the
// panel's ProjectionMatrix() (core profile has no fixed-function matrices).
// "CoreProfile --capture FILE" writes its third frame to FILE and ends.
#include <glpanel/Forms.h>
#include <glpanel/OpenGL.h>
#include <glpanel/OpenGlPanel.h>
#include <glpanel/PngFile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <type_traits>
#include <utility>

namespace {
// The entry points past GL 1.1, from the panel's context.
struct TGl {
    // These pointers hold nothing usable until Load has succeeded.
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv;
    PFNGLUNIFORM1FPROC Uniform1f;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;

    // Needs the panel's context to be current, because wglGetProcAddress answers for the current
    // context. False means at least one entry point is missing.
    bool Load()
    {
        bool all = true;
        // entry is a reference to one of the pointers above, so the reference is stripped to get
        // the type to cast to. Once one lookup gives null, all stays false.
        auto load = [&all](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(wglGetProcAddress(name));
            all = all && entry;
        };
        load(CreateShader, "glCreateShader");
        load(ShaderSource, "glShaderSource");
        load(CompileShader, "glCompileShader");
        load(CreateProgram, "glCreateProgram");
        load(AttachShader, "glAttachShader");
        load(LinkProgram, "glLinkProgram");
        load(GetProgramiv, "glGetProgramiv");
        load(UseProgram, "glUseProgram");
        load(GetUniformLocation, "glGetUniformLocation");
        load(UniformMatrix4fv, "glUniformMatrix4fv");
        load(Uniform1f, "glUniform1f");
        load(GenVertexArrays, "glGenVertexArrays");
        load(BindVertexArray, "glBindVertexArray");
        load(GenBuffers, "glGenBuffers");
        load(BindBuffer, "glBindBuffer");
        load(BufferData, "glBufferData");
        load(VertexAttribPointer, "glVertexAttribPointer");
        load(EnableVertexAttribArray, "glEnableVertexAttribArray");
        return all;
    }
};

// Why the example could not draw; it then ends with status 1.
std::string Failure;

// mat2 takes its values column by column, so this turns counter-clockwise: at an angle of pi/2 the
// top corner (0, 1) goes to (-1, 0). The z of -4 puts the triangle in front of the eye, which
// looks along negative z.
const char* const VertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
uniform mat4 projection;
uniform float angle;
void main()
{
    vec2 turned = mat2(cos(angle), sin(angle), -sin(angle), cos(angle)) * position;
    gl_Position = projection * vec4(turned, -4.0, 1.0);
}
)";
const char* const FragmentShader = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0, 0.8, 0.0, 1.0); }
)";
}

// Shown builds the shader program and the vertex data once the context exists, and Draw uses them
// for each frame. FProgram links the two: while it is zero, Draw does nothing. An error goes
// through Fail to the global Failure, which main reports after the run.
class TCoreForm : public TForm {
public:
    explicit TCoreForm(TComponent* owner)
        : TForm(owner)
    {
        SetCaption("CoreProfile");
        SetBounds(100, 100, 400, 300);
        FView = new TOpenGlPanel(this);
        FView->SetParent(this);
        FView->SetAlign(TAlign::alClient);
        // Set here, before Shown calls InitGl.
        FView->GlMajorVersion = 3;
        FView->GlMinorVersion = 3;
        FView->CoreProfile = true;
        FView->glDraw = TNotifyEvent(this, &TCoreForm::Draw);
        OnShow = TNotifyEvent(this, &TCoreForm::Shown);
    }

    // Empty means no capture. main fills it in between creating the form and running the
    // application.
    std::string CaptureFile;

private:
    TOpenGlPanel* FView;
    TGl FGl;
    GLuint FProgram = 0;
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    int FFrames = 0;

    void Shown(TObject*)
    {
        FView->InitGl();
        // The context is tested first, so Load runs only when there is one to ask.
        if (!FView->CoreProfileContext() || !FGl.Load())
            return Fail("no OpenGL 3.3 core-profile context: " + FView->InitGlError());
        FProgram = FGl.CreateProgram();
        // The null length tells ShaderSource that the text ends at its zero byte. Compile results
        // are not asked for one by one: a shader that did not compile makes the link below fail.
        for (auto [kind, source] : { std::pair { GL_VERTEX_SHADER, VertexShader }, std::pair { GL_FRAGMENT_SHADER, FragmentShader } }) {
            GLuint shader = FGl.CreateShader(kind);
            FGl.ShaderSource(shader, 1, &source, nullptr);
            FGl.CompileShader(shader);
            FGl.AttachShader(FProgram, shader);
        }
        FGl.LinkProgram(FProgram);
        GLint linked = GL_FALSE;
        FGl.GetProgramiv(FProgram, GL_LINK_STATUS, &linked);
        if (!linked)
            return Fail("the shaders do not link");
        // Three corners as x, y pairs: the top at (0, 1), then the lower left and lower right.
        const float triangle[] = { 0.0f, 1.0f, -0.9f, -0.6f, 0.9f, -0.6f };
        GLuint vertexArray = 0, buffer = 0;
        FGl.GenVertexArrays(1, &vertexArray);
        // Core profile has no default vertex array, so one must be bound before the attribute is
        // described. It stays bound, which is why Draw does not bind it again.
        FGl.BindVertexArray(vertexArray);
        FGl.GenBuffers(1, &buffer);
        FGl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        FGl.BufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
        // Attribute 0 matches "layout(location = 0)" in the vertex shader. A stride of 0 means the
        // pairs are packed, 8 bytes apart, and the null pointer is offset 0 in the buffer bound
        // above.
        FGl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        FGl.EnableVertexAttribArray(0);
    }

    // Clearing FProgram keeps Draw from using a program that did not link, should a frame still be
    // drawn before the form has closed.
    void Fail(const std::string& why)
    {
        Failure = why;
        FProgram = 0;
        Close();
    }

    void Draw(TObject*)
    {
        if (!FProgram)
            return;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Uniforms are set on the program in use, so this must come before them.
        FGl.UseProgram(FProgram);
        // The projection follows the panel's size: Resize renews it.
        FGl.UniformMatrix4fv(FGl.GetUniformLocation(FProgram, "projection"), 1, GL_FALSE, FView->ProjectionMatrix().data());
        // One turn takes 4 seconds: after 5 seconds the remainder is 1 and the angle pi/2. Taking
        // the remainder in double, before the cast to float, keeps the motion smooth however long
        // the program runs.
        FGl.Uniform1f(FGl.GetUniformLocation(FProgram, "angle"), static_cast<float>(std::fmod(seconds, 4.0) * std::numbers::pi / 2));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Frames are counted only when a capture was asked for, and only those really drawn, as
        // Draw returns earlier without a program.
        if (!CaptureFile.empty() && ++FFrames == 3) {
            WritePngFile(CaptureFile, FView->CaptureFrame());
            Close();
        }
    }
};

int main(int argc, char** argv)
{
    try {
        TCoreForm* form = nullptr;
        Application->Initialize();
        Application->CreateForm(form);
        // The form must exist before it can take the name, and the name must be there before Run
        // starts drawing.
        if (argc == 3 && std::strcmp(argv[1], "--capture") == 0)
            form->CaptureFile = argv[2];
        Application->Run();
    } catch (const Exception& error) {
        // Exceptions and failures noted by the form end up in the same string, so both give one
        // message and status 1.
        Failure = error.Message();
    }
    if (!Failure.empty()) {
        std::fprintf(stderr, "CoreProfile: %s\n", Failure.c_str());
        return 1;
    }
    return 0;
}
