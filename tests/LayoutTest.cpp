// Stored layouts: the reader and the writer, without a display.
#include "FuzzCorpus.h"
#include "LayoutReader.h"
#include "LayoutTestForm.h"
#include "LayoutWriter.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Declared outside the unnamed namespace, since a declaration inside it would name a different
// object. The extern is needed as well: a const at namespace scope is otherwise local to its own
// source file.
extern const std::string_view Unit1Layout;

namespace {
// The form has no owner, so the returned pointer alone keeps it alive. An EReadError passes
// through to the caller, and the half-read form is destroyed on the way.
std::unique_ptr<TLayoutTestForm> ReadTestForm(const std::string& text)
{
    auto form = std::make_unique<TLayoutTestForm>(nullptr);
    ReadLayout(*form, text);
    return form;
}

// The demo form's layout with its root class swapped for the test form,
// which has the same field OpenGlPanel1 but no layout of its own.
std::string Unit1LayoutForTestForm()
{
    std::string text(Unit1Layout);
    const std::string header = "object Form1: TForm1\n";
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. The line below cuts by the header's length, so the result is meaningful only when the
    // prefix matched.
    EXPECT_EQ(text.rfind(header, 0), 0u);
    // Only the class in the first line changes; the rest stays byte for byte, so the result can
    // also serve as the text the writer is expected to give.
    return "object Form1: TLayoutTestForm\n" + text.substr(header.size());
}

// A test form as the writer writes it, around the objects given.
std::string TestFormAsWritten(const std::string& objects)
{
    // Holds the form's properties in the order the writer puts them out, because the tests compare
    // whole texts. A new stored property of the form, or another order, has to be followed here.
    // The objects are passed in already indented by two spaces and ending in a line break.
    return "object Form1: TLayoutTestForm\n"
           "  Left = 0\n"
           "  Top = 0\n"
           "  Width = 320\n"
           "  Height = 240\n"
           "  Color = clBtnFace\n"
           "  Font.Charset = DEFAULT_CHARSET\n"
           "  Font.Color = clWindowText\n"
           "  Font.Height = -11\n"
           "  Font.Name = 'MS Sans Serif'\n"
           "  Font.Style = []\n"
           "  OldCreateOrder = False\n"
           "  PixelsPerInch = 96\n"
           "  TextHeight = 13\n"
        + objects + "end\n";
}

// Splits at line feeds and drops them. A last line without a line feed is kept, and a final line
// feed adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Compares whole lines with their indentation, which tells a form's property from a child's: "
// Font.Style = []" is the form's line, and the same words after four spaces belong to an object
// inside it.
bool HasLine(const std::string& text, const std::string& line)
{
    for (const std::string& l : Lines(text))
        if (l == line)
            return true;
    return false;
}

// Gives the reader's message, or the marker "(no error)" when the text is read to its end, so that
// both outcomes can be compared as strings. On an error it also checks the state the form is left
// in. An exception of another type is not caught and fails the calling test.
std::string ReadErrorInto(TLayoutTestForm& form, const std::string& text)
{
    try {
        ReadLayout(form, text);
    } catch (const EReadError& error) {
        // What was created before the error belongs to the form and is no
        // longer marked as being read.
        for (TComponent* c : form.Components()) {
            EXPECT_EQ(c->Owner(), &form);
            EXPECT_FALSE(c->HasState(TComponentStateFlag::Reading));
            EXPECT_FALSE(c->HasState(TComponentStateFlag::Loading));
        }
        // The root has to lose its mark as well, not only the components it owns.
        EXPECT_FALSE(form.HasState(TComponentStateFlag::Reading));
        return error.Message();
    }
    return "(no error)";
}

// Uses a new form for each text and destroys it on return, so each bad input also goes through the
// destruction of a partly built form.
std::string ReadError(const std::string& text)
{
    auto form = std::make_unique<TLayoutTestForm>(nullptr);
    return ReadErrorInto(*form, text);
}

// As the modelled platform writes layouts: a byte-order mark, names in any
// case, cursors by name, strings with character codes and joined pieces.
TEST(LayoutTest, ThePlatformsOwnSpellingsReadIntoTheSameForm)
{
    // The text starts with the three bytes of the UTF-8 byte-order mark. Strings are joined from
    // pieces: #70 is F and #49 is 1, so #70'orm'#49 reads as Form1, and #80 supplies the P of
    // OpenGlPanel1. The font name is continued on a second line by the plus sign.
    const std::string spelled = "\xEF\xBB\xBF"
                                "OBJECT Form1: tlayouttestform\n"
                                "  left = 192\n"
                                "  TOP = 107\n"
                                "  Width = 870\n"
                                "  height = 640\n"
                                "  caption = #70'orm'#49\n"
                                "  color = CLBTNFACE\n"
                                "  font.charset = default_charset\n"
                                "  Font.color = clwindowtext\n"
                                "  FONT.Height = -11\n"
                                "  Font.Name = 'MS Sans' +\n"
                                "    ' Serif'\n"
                                "  Font.Style = []\n"
                                "  oldcreateorder = false\n"
                                "  PixelsPerInch = 96\n"
                                "  textheight = 13\n"
                                "  Object OpenGlPanel1: topenglpanel\n"
                                "    Left = 116\n"
                                "    Top = 52\n"
                                "    Width = 185\n"
                                "    Height = 201\n"
                                "    cursor = crNone\n"
                                "    BevelOuter = BVNONE\n"
                                "    Caption = 'OpenGl'#80'anel'#49\n"
                                "    TabOrder = 0\n"
                                "    wireframe = FALSE\n"
                                "  End\n"
                                "END\n";
    const std::string canonical = Unit1LayoutForTestForm();
    auto expected = ReadTestForm(canonical);
    auto form = ReadTestForm(spelled);
    ASSERT_NE(form->OpenGlPanel1, nullptr) << "the panel did not reach its published field";
    // The two forms are compared through the writer, which covers the stored properties without
    // listing them one by one.
    EXPECT_EQ(WriteLayout(*form), WriteLayout(*expected));
    // Names as declared, the cursor as a number.
    EXPECT_EQ(WriteLayout(*form), canonical);
}

TEST(LayoutTest, CursorsAreReadByTheCursorTablesNames)
{
    struct TCase {
        const char* Value;
        TCursor Cursor;
    };
    // Names match in any case, and a plain number is taken too: -21 and CRHANDPOINT both give
    // crHandPoint.
    const TCase cases[] = {
        { "crDefault", crDefault }, { "crNone", crNone }, { "crArrow", crArrow }, { "CRHANDPOINT", crHandPoint },
        { "crIBeam", crIBeam }, { "crhourglass", crHourGlass }, { "-21", crHandPoint },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        auto form = ReadTestForm(std::string("object Form1: TLayoutTestForm\n"
                                             "  object P: TPanel\n"
                                             "    Cursor = ")
            + c.Value + "\n  end\nend\n");
        // The cast gives null both when no component P exists and when it is not a control, so the
        // assertion below covers both.
        auto* panel = dynamic_cast<TControl*>(form->FindComponent("P"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Cursor(), c.Cursor);
    }
    try {
        ReadTestForm("object Form1: TLayoutTestForm\n  object P: TPanel\n    Cursor = crBogus\n  end\nend\n");
        FAIL() << "an unknown cursor name was accepted";
    } catch (const EReadError& error) {
        // The cursor stands on the third line, after the form's and the panel's headers. The
        // message quotes the value as it was written.
        EXPECT_STREQ(error.what(), "Line 3: property P.Cursor: 'crBogus' is not a valid value");
    }
}

TEST(LayoutTest, DemoFormLayoutWritesBackByteForByte)
{
    // Constructing the form is enough to read its stored layout; no call of ReadLayout is needed
    // here or in the next test.
    TForm1 form(nullptr);
    // An exact comparison, so the order of properties, the indentation and the line breaks count
    // as much as the values.
    EXPECT_EQ(WriteLayout(form), std::string(Unit1Layout));
}

TEST(LayoutTest, ReadingTheDemoLayoutSetsEveryStoredValue)
{
    TForm1 form(nullptr);
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Left(), 192);
    EXPECT_EQ(form.Top(), 107);
    EXPECT_EQ(form.Width(), 870);
    EXPECT_EQ(form.Height(), 640);
    EXPECT_EQ(form.Caption(), "Form1");
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.Font().Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(form.Font().Color(), clWindowText);
    EXPECT_EQ(form.Font().Height(), -11);
    EXPECT_EQ(form.Font().Name(), "MS Sans Serif");
    // The style is a set kept as bits, and the empty set [] is 0.
    EXPECT_EQ(form.Font().Style(), 0);
    EXPECT_FALSE(form.OldCreateOrder());
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.TextHeight(), 13);
    // Both marks are only for the time of reading; a form that kept one would still pass for being
    // built.
    EXPECT_FALSE(form.HasState(TComponentStateFlag::Loading));
    EXPECT_FALSE(form.HasState(TComponentStateFlag::Reading));

    ASSERT_EQ(form.ComponentCount(), 1);
    // The published field and the component list must lead to the same object: the reader fills
    // the field whose name matches the object's name.
    TOpenGlPanel* panel = form.OpenGlPanel1;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(form.Components()[0], panel);
    EXPECT_EQ(panel->Name(), "OpenGlPanel1");
    EXPECT_EQ(panel->Owner(), &form);
    // Owner and parent are separate links. The owner holds the panel in its component list, the
    // parent holds it in its control list, and for an object directly inside the form both are the
    // form.
    EXPECT_EQ(panel->Parent(), &form);
    ASSERT_EQ(form.ControlCount(), 1);
    EXPECT_EQ(form.Controls()[0], panel);
    EXPECT_EQ(panel->Left(), 116);
    EXPECT_EQ(panel->Top(), 52);
    EXPECT_EQ(panel->Width(), 185);
    EXPECT_EQ(panel->Height(), 201);
    EXPECT_EQ(panel->Cursor(), crNone);
    EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(panel->BevelInner(), TBevelCut::bvNone);
    EXPECT_EQ(panel->Caption(), "OpenGlPanel1");
    EXPECT_EQ(panel->TabOrder(), 0);
    EXPECT_FALSE(panel->WireFrame);
    // The layout holds no alignment, visibility or font for the panel, so from here on the values
    // are the ones the class starts with.
    EXPECT_EQ(panel->Align(), TAlign::alNone);
    EXPECT_EQ(panel->Alignment(), TAlignment::taCenter);
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(panel->ParentFont());
    // With ParentFont true and no font lines of its own, the panel must show the form's font,
    // which is compared as a value.
    EXPECT_EQ(panel->Font(), form.Font());
    // An event tests false while no handler is assigned.
    EXPECT_FALSE(panel->glDraw);
    EXPECT_FALSE(panel->FullScreen);
    EXPECT_FALSE(panel->Onkeydown);
    EXPECT_FALSE(panel->OnMouseDown);
    EXPECT_FALSE(panel->OnMouseUp);
    EXPECT_FALSE(panel->OnMouseMove);
    EXPECT_FALSE(panel->OnMouseWheel);
    EXPECT_FALSE(panel->HasState(TComponentStateFlag::Loading));
}

TEST(LayoutTest, EventValuesBindToTheRootsPublishedMethods)
{
    auto form = ReadTestForm("object Form1: TLayoutTestForm\n"
                             "  OnShow = FormShow\n"
                             "  object OpenGlPanel1: TOpenGlPanel\n"
                             "    glDraw = PanelDraw\n"
                             "    Onkeydown = PanelKeyDown\n"
                             "  end\n"
                             "end\n");
    ASSERT_NE(form->OpenGlPanel1, nullptr);
    TOpenGlPanel& panel = *form->OpenGlPanel1;
    // The name in the layout is looked up on the root, so the bound object is the form even though
    // the event belongs to the panel.
    EXPECT_EQ(panel.glDraw.Object(), form.get());
    panel.glDraw(&panel);
    EXPECT_EQ(form->NotifyCalls, 1);
    EXPECT_EQ(form->LastSender, &panel);
    form->OnShow(form.get());
    // FormShow and PanelDraw step the same counter, so the second event brings it to two.
    EXPECT_EQ(form->NotifyCalls, 2);
    std::uint16_t key = 65;
    panel.Onkeydown(&panel, key, 0);
    EXPECT_EQ(form->LastKey, 65);
    EXPECT_FALSE(panel.FullScreen);
}

TEST(LayoutTest, MouseEventsBindAndWriteBackAsTheyWereRead)
{
    // Written exactly as the writer would put it out, so that the same string serves as input and
    // as expected output at the end.
    const std::string text = TestFormAsWritten("  object OpenGlPanel1: TOpenGlPanel\n"
                                               "    Left = 0\n"
                                               "    Top = 0\n"
                                               "    Width = 185\n"
                                               "    Height = 201\n"
                                               "    Cursor = -1\n"
                                               "    BevelOuter = bvNone\n"
                                               "    OnMouseDown = PanelMouseDown\n"
                                               "    OnMouseUp = PanelMouseUp\n"
                                               "    OnMouseMove = PanelMouseMove\n"
                                               "    OnMouseWheel = PanelMouseWheel\n"
                                               "    WireFrame = False\n"
                                               "  end\n");
    auto form = ReadTestForm(text);
    ASSERT_NE(form->OpenGlPanel1, nullptr);
    TOpenGlPanel& panel = *form->OpenGlPanel1;
    panel.OnMouseDown(&panel, TMouseButton::mbLeft, 0, 1, 2);
    panel.OnMouseMove(&panel, 0, 3, 4);
    panel.OnMouseUp(&panel, TMouseButton::mbLeft, 0, 5, 6);
    // Starts false and must come back true, which shows that the handler's answer reaches the code
    // that raised the event.
    bool handled = false;
    panel.OnMouseWheel(&panel, 0, -WheelDelta, TPoint { 7, 8 }, handled);
    EXPECT_TRUE(handled);
    // The handlers journal their own names and arguments, so a method bound to the wrong event
    // would show up here. The list follows the order of the calls above, not the order in the
    // layout. The wheel entry reads -120 because WheelDelta is 120.
    EXPECT_EQ(form->MouseCalls, (std::vector<std::string> { "PanelMouseDown 1,2", "PanelMouseMove 3,4",
                                    "PanelMouseUp 5,6", "PanelMouseWheel -120" }));
    EXPECT_EQ(form->LastSender, &panel);
    EXPECT_EQ(WriteLayout(*form), text);
}

TEST(LayoutTest, GlPanelOptionsAreReadAndWrittenBack)
{
    // The options have to differ from their defaults where a property has one, since the writer
    // leaves a default out and the comparison of texts at the end would then fail.
    const std::string text = TestFormAsWritten("  object OpenGlPanel1: TOpenGlPanel\n"
                                               "    Left = 0\n"
                                               "    Top = 0\n"
                                               "    Width = 100\n"
                                               "    Height = 80\n"
                                               "    Cursor = -1\n"
                                               "    BevelOuter = bvNone\n"
                                               "    TabOrder = 0\n"
                                               "    DepthBits = 16\n"
                                               "    StencilBits = 8\n"
                                               "    Samples = 4\n"
                                               "    sRGB = True\n"
                                               "    GlMajorVersion = 3\n"
                                               "    GlMinorVersion = 3\n"
                                               "    CoreProfile = True\n"
                                               "    DebugContext = True\n"
                                               "    OnGlDebugMessage = PanelGlDebugMessage\n"
                                               "    SwapInterval = -1\n"
                                               "    Continuous = False\n"
                                               "    PauseWhenHidden = True\n"
                                               "    WireFrame = False\n"
                                               "  end\n");
    auto form = ReadTestForm(text);
    ASSERT_NE(form->OpenGlPanel1, nullptr);
    const TOpenGlPanel& panel = *form->OpenGlPanel1;
    EXPECT_EQ(panel.DepthBits, 16);
    EXPECT_EQ(panel.StencilBits, 8);
    EXPECT_EQ(panel.Samples, 4);
    EXPECT_TRUE(panel.sRGB);
    EXPECT_EQ(panel.GlMajorVersion, 3);
    EXPECT_EQ(panel.GlMinorVersion, 3);
    EXPECT_TRUE(panel.CoreProfile);
    EXPECT_TRUE(panel.DebugContext);
    EXPECT_EQ(panel.SwapInterval, -1);
    EXPECT_FALSE(panel.Continuous);
    EXPECT_TRUE(panel.PauseWhenHidden);
    // Raises the event by hand, without a GL context; only the text of the message is checked
    // afterwards.
    panel.OnGlDebugMessage(form->OpenGlPanel1, TGlDebugMessage { 0, 0, 0, 0, "reached" });
    EXPECT_EQ(form->LastGlDebugText, "reached");
    EXPECT_EQ(WriteLayout(*form), text);
}

TEST(LayoutTest, AnEventOfAComponentsOwnTypeBindsByNameAndWritesBack)
{
    auto form = ReadTestForm("object Form1: TLayoutTestForm\n"
                             "  object Probe1: TLayoutProbe\n"
                             "    OnProbeSet = ProbeSet\n"
                             "  end\n"
                             "end\n");
    ASSERT_EQ(form->ComponentCount(), 1);
    // The layout names the class only as text, so the cast shows that an object of that class was
    // really created.
    auto* probe = dynamic_cast<TLayoutProbe*>(form->Components()[0]);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->OnProbeSet.Object(), form.get());
    // Setting the value raises the event, and the handler on the form notes the value and the
    // sender.
    probe->SetProbe(9);
    EXPECT_EQ(form->LastProbeValue, 9);
    EXPECT_EQ(form->LastSender, probe);
    const std::string written = WriteLayout(*form);
    // The leading line break and four spaces tie the match to the start of a line at the depth of
    // a child object.
    EXPECT_NE(written.find("\n    OnProbeSet = ProbeSet\n"), std::string::npos) << written;
    // The layout read at the start leaves most properties out while the writer adds some, so the
    // text written is compared with a second round and not with the input.
    EXPECT_EQ(WriteLayout(*ReadTestForm(written)), written);
}

TEST(LayoutTest, GlPanelOptionsOutOfRangeAreRefusedByName)
{
    struct TCase {
        const char* Line;
        const char* Property;
    };
    // Each value is a well-formed integer, so the refusal has to come from the range of the
    // property and not from the notation.
    const TCase cases[] = {
        { "DepthBits = 256", "DepthBits" },
        { "Samples = -1", "Samples" },
        { "GlMajorVersion = 100", "GlMajorVersion" },
        { "SwapInterval = -3", "SwapInterval" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        std::string message = ReadError(std::string("object Form1: TLayoutTestForm\n"
                                                     "  object OpenGlPanel1: TOpenGlPanel\n    ")
            + c.Line + "\n  end\nend\n");
        // Only the parts that matter are searched for: the object and property, and the line,
        // which is the third because the form's and panel's headers come first. The exact wording
        // is compared in BadInputsGiveExactMessages.
        EXPECT_NE(message.find(std::string("OpenGlPanel1.") + c.Property), std::string::npos) << message;
        EXPECT_NE(message.find("Line 3"), std::string::npos) << message;
    }
}

TEST(LayoutTest, ValueNotationsAreRead)
{
    // A dollar sign starts hexadecimal, so -$10 is -16 and $7F is 127. In strings a doubled quote
    // stands for one, #13#10 is a line break and #$41 is the letter A. The closing word is in
    // mixed case and has no line break after it.
    auto form = ReadTestForm("OBJECT Form1: TLayoutTestForm\n"
                             "  Left = -$10\n"
                             "  Top = $7F\n"
                             "  Caption = 'it''s' + #13#10 + 'two'#$41\n"
                             "  Color = $8000000F\n"
                             "  Font.Style = [fsBold, fsItalic]\n"
                             "  Font.Charset = 0\n"
                             "  KeyPreview = true\n"
                             "  object Panel1: TPanel\n"
                             "    Color = clRed\n"
                             "    Caption = ''\n"
                             "  End\n"
                             "  object TPanel\n"
                             "  end\n"
                             "eNd");
    EXPECT_EQ(form->Left(), -16);
    EXPECT_EQ(form->Top(), 127);
    EXPECT_EQ(form->Caption(), "it's\r\ntwoA");
    // $8000000F does not fit a signed 32-bit integer as a positive number. It is taken as a bit
    // pattern, which is the value of clBtnFace.
    EXPECT_EQ(form->Color(), clBtnFace);
    // Bold is bit 0 and italic bit 1, so the set gives 1 + 2 = 3.
    EXPECT_EQ(form->Font().Style(), 3);
    EXPECT_EQ(form->Font().Charset(), ANSI_CHARSET);
    EXPECT_TRUE(form->KeyPreview());
    ASSERT_NE(form->Panel1, nullptr);
    EXPECT_EQ(form->Panel1->Color(), clRed);
    ASSERT_EQ(form->ComponentCount(), 2);
    // The second panel was declared by its class alone. It is created and owned like a named one,
    // with an empty name.
    EXPECT_EQ(form->Components()[1]->Name(), "");
}

TEST(LayoutTest, NestedObjectsArePlacedInTheirEnclosingControl)
{
    auto form = ReadTestForm("object Form1: TLayoutTestForm\n"
                             "  object Panel1: TPanel\n"
                             "    object OpenGlPanel1: TOpenGlPanel\n"
                             "    end\n"
                             "  end\n"
                             "  object Panel2: TPanel\n"
                             "  end\n"
                             "end\n");
    ASSERT_NE(form->Panel1, nullptr);
    ASSERT_NE(form->OpenGlPanel1, nullptr);
    EXPECT_EQ(form->OpenGlPanel1->Owner(), form.get());
    // Nesting decides the parent only: the inner panel sits in Panel1, while its owner is still
    // the form at the root.
    EXPECT_EQ(form->OpenGlPanel1->Parent(), form->Panel1);
    EXPECT_EQ(form->Panel1->Parent(), form.get());
    ASSERT_EQ(form->ComponentCount(), 3);
    // Components are listed in the order they were created, with nested ones in between: Panel1,
    // OpenGlPanel1, Panel2. Index 2 is therefore Panel2, whose parent is again the form, since
    // Panel1 was closed before it.
    EXPECT_EQ(static_cast<TControl*>(form->Components()[2])->Parent(), form.get());
}

TEST(LayoutTest, PropertiesAreSetWhileReadingAndLoadedComesAfter)
{
    auto form = ReadTestForm("object Form1: TLayoutTestForm\n"
                             "  object Probe1: TLayoutProbe\n"
                             "    Probe = 7\n"
                             "  end\n"
                             "end\n");
    ASSERT_EQ(form->ComponentCount(), 1);
    auto* probe = dynamic_cast<TLayoutProbe*>(form->Components()[0]);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Probe, 7);
    // The probe notes its own state at the moment its property is set, because the mark is gone
    // again by the time ReadLayout returns.
    EXPECT_TRUE(probe->SetWhileReading);
    EXPECT_EQ(probe->LoadedCalls, 1);
    // When Loaded runs the reading is over, so a component can rely there on its properties having
    // been set.
    EXPECT_FALSE(probe->ReadingAtLoaded);
    EXPECT_FALSE(probe->HasState(TComponentStateFlag::Loading));
}

TEST(LayoutTest, SecondRootOfTheSameNameUnderOneOwnerGetsAFreeName)
{
    // A shared owner makes the names meet: two components of one owner may not have the same name.
    // The owner also destroys both forms when it goes out of scope.
    TComponent owner(nullptr);
    auto* first = new TLayoutTestForm(&owner);
    auto* second = new TLayoutTestForm(&owner);
    const std::string text = "object Form1: TLayoutTestForm\nend\n";
    ReadLayout(*first, text);
    ReadLayout(*second, text);
    EXPECT_EQ(first->Name(), "Form1");
    // A root whose name is taken gets a suffix, whereas a second component of the same name inside
    // one layout is an error, as BadInputsGiveExactMessages shows.
    EXPECT_EQ(second->Name(), "Form1_1");
}

// One rule of the writer: Change is applied to a form just read, and Written says whether Line
// must then be in the text. Line is compared whole, so its indentation tells which object it
// belongs to.
struct TWriterCase {
    const char* Name;
    std::function<void(TLayoutTestForm&)> Change;
    const char* Line;
    bool Written;
};

TEST(LayoutTest, WriterRules)
{
    // These fetch the panel from the form they are given, because each case below works on a form
    // of its own.
    auto panel = [](TLayoutTestForm& f) -> TPanel& { return *f.Panel1; };
    auto gl = [](TLayoutTestForm& f) -> TOpenGlPanel& { return *f.OpenGlPanel1; };
    // Most rules come as a pair, one entry with the default and one with a changed value. A
    // property that declares no default, such as WireFrame or OldCreateOrder, is written even when
    // it is False. A colour without a name becomes a decimal number: 0x123456 is 1193046. Changing
    // any part of the panel's font gives it a font of its own, so ParentFont = False and the font
    // lines appear together.
    const std::vector<TWriterCase> cases = {
        { "default bevel is not written", [](TLayoutTestForm&) {}, "    BevelOuter = bvRaised", false },
        { "changed bevel is written", [&](TLayoutTestForm& f) { panel(f).SetBevelOuter(TBevelCut::bvLowered); },
            "    BevelOuter = bvLowered", true },
        { "default cursor is not written", [](TLayoutTestForm&) {}, "    Cursor = 0", false },
        { "changed cursor is written", [&](TLayoutTestForm& f) { panel(f).SetCursor(crHandPoint); },
            "    Cursor = -21", true },
        { "default alignment is not written", [](TLayoutTestForm&) {}, "    Alignment = taCenter", false },
        { "changed alignment is written", [&](TLayoutTestForm& f) { panel(f).SetAlignment(TAlignment::taLeftJustify); },
            "    Alignment = taLeftJustify", true },
        { "default colour is not written", [](TLayoutTestForm&) {}, "    Color = clBtnFace", false },
        { "colour with an ident is written by name", [&](TLayoutTestForm& f) { panel(f).SetColor(clRed); },
            "    Color = clRed", true },
        { "colour without an ident is written as a number", [&](TLayoutTestForm& f) { panel(f).SetColor(0x123456); },
            "    Color = 1193046", true },
        { "hidden panel is written", [&](TLayoutTestForm& f) { panel(f).SetVisible(false); }, "    Visible = False",
            true },
        { "ordinal without default is always written: WireFrame", [](TLayoutTestForm&) {}, "    WireFrame = False",
            true },
        { "ordinal without default is always written: OldCreateOrder", [](TLayoutTestForm&) {},
            "  OldCreateOrder = False", true },
        { "changed WireFrame is written", [&](TLayoutTestForm& f) { gl(f).WireFrame = true; }, "    WireFrame = True",
            true },
        { "unassigned event is not written", [](TLayoutTestForm&) {}, "    glDraw = PanelDraw", false },
        { "assigned event is written by handler name",
            [&](TLayoutTestForm& f) { gl(f).glDraw = TNotifyEvent(&f, &TLayoutTestForm::PanelDraw); },
            "    glDraw = PanelDraw", true },
        { "assigned key event is written by handler name",
            [&](TLayoutTestForm& f) { gl(f).Onkeydown = TKeyEvent(&f, &TLayoutTestForm::PanelKeyDown); },
            "    Onkeydown = PanelKeyDown", true },
        { "unassigned mouse-down event is not written", [](TLayoutTestForm&) {}, "    OnMouseDown = PanelMouseDown",
            false },
        { "unassigned mouse-move event is not written", [](TLayoutTestForm&) {}, "    OnMouseMove = PanelMouseMove",
            false },
        { "unassigned mouse-wheel event is not written", [](TLayoutTestForm&) {},
            "    OnMouseWheel = PanelMouseWheel", false },
        { "assigned mouse-up event is written by handler name",
            [&](TLayoutTestForm& f) { gl(f).OnMouseUp = TMouseEvent(&f, &TLayoutTestForm::PanelMouseUp); },
            "    OnMouseUp = PanelMouseUp", true },
        { "assigned mouse-wheel event is written by handler name",
            [&](TLayoutTestForm& f) { gl(f).OnMouseWheel = TMouseWheelEvent(&f, &TLayoutTestForm::PanelMouseWheel); },
            "    OnMouseWheel = PanelMouseWheel", true },
        { "the form's own event is written",
            [](TLayoutTestForm& f) { f.OnShow = TNotifyEvent(&f, &TLayoutTestForm::FormShow); },
            "  OnShow = FormShow", true },
        { "parent font: no font lines", [](TLayoutTestForm&) {}, "    ParentFont = False", false },
        { "own font: font lines", [&](TLayoutTestForm& f) { panel(f).Font().SetName("Courier"); },
            "    Font.Name = 'Courier'", true },
        { "own font: ParentFont written", [&](TLayoutTestForm& f) { panel(f).Font().SetName("Courier"); },
            "    ParentFont = False", true },
        { "own font: its style always", [&](TLayoutTestForm& f) { panel(f).Font().SetHeight(-20); },
            "    Font.Style = []", true },
        { "set with elements",
            [](TLayoutTestForm& f) {
                // The style is a set of bits, so single elements are converted to the set's type
                // before they are joined. The writer lists them by name between brackets.
                f.Font().SetStyle(
                    static_cast<TFontStyles>(TFontStyle::fsBold) | static_cast<TFontStyles>(TFontStyle::fsStrikeOut));
            },
            "  Font.Style = [fsBold, fsStrikeOut]", true },
        { "charset ident", [](TLayoutTestForm& f) { f.Font().SetCharset(OEM_CHARSET); }, "  Font.Charset = OEM_CHARSET",
            true },
        { "empty caption is not written", [&](TLayoutTestForm& f) { panel(f).SetCaption(""); }, "    Caption = ''",
            false },
        { "caption with quote and line break",
            [&](TLayoutTestForm& f) { panel(f).SetCaption("it's\r\nok"); }, "    Caption = 'it''s'#13#10'ok'", true },
        { "tab order", [&](TLayoutTestForm& f) { panel(f).SetTabOrder(3); }, "    TabOrder = 3", true },
    };
    for (const TWriterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, so that no change leaks into the next. Panel1 starts with a
        // caption, which gives the empty-caption case something to remove.
        auto form = ReadTestForm("object Form1: TLayoutTestForm\n"
                                 "  object Panel1: TPanel\n"
                                 "    Caption = 'Panel1'\n"
                                 "  end\n"
                                 "  object OpenGlPanel1: TOpenGlPanel\n"
                                 "  end\n"
                                 "end\n");
        c.Change(*form);
        std::string text = WriteLayout(*form);
        // The whole text goes into the failure message, since a line that was expected but not
        // found says little by itself.
        EXPECT_EQ(HasLine(text, c.Line), c.Written) << text;
    }
}

TEST(LayoutTest, WriterNestsChildrenUnderTheirParentInCreationOrder)
{
    TLayoutTestForm form(nullptr);
    form.SetName("Form1");
    // The first argument makes the form the owner, and SetParent decides the place on the form.
    // Creation order is Outer, Second, Inner, Loose, so Inner is made after Second but has to be
    // written inside Outer.
    auto* outer = new TPanel(&form);
    outer->SetName("Outer");
    outer->SetParent(&form);
    auto* second = new TPanel(&form);
    second->SetName("Second");
    second->SetParent(&form);
    auto* inner = new TPanel(&form);
    inner->SetName("Inner");
    inner->SetParent(outer);
    // Has an owner but no parent. The writer must not lose it and puts it directly under the form.
    auto* loose = new TPanel(&form);
    loose->SetName("Loose");
    const std::string text = WriteLayout(form);
    std::vector<std::string> headers;
    for (const std::string& line : Lines(text)) {
        // Relies on the writer putting out no blank lines: for one of those the search would give
        // npos, and substr would throw.
        std::string trimmed = line.substr(line.find_first_not_of(' '));
        // The trimmed text only decides whether a line opens or closes an object. The line itself
        // is kept with its spaces, so the depth of nesting is compared as well.
        if (trimmed.rfind("object ", 0) == 0 || trimmed == "end")
            headers.push_back(line);
    }
    const std::vector<std::string> expected = {
        "object Form1: TLayoutTestForm",
        "  object Outer: TPanel",
        "    object Inner: TPanel",
        "    end",
        "  end",
        "  object Second: TPanel",
        "  end",
        "  object Loose: TPanel",
        "  end",
        "end",
    };
    EXPECT_EQ(headers, expected) << text;

    // What the writer produces, the reader takes back unchanged.
    TLayoutTestForm copy(nullptr);
    // Loose comes back with the form as its parent, like the other objects at that level. The text
    // does not show the difference, so it is the same both times.
    ReadLayout(copy, text);
    EXPECT_EQ(WriteLayout(copy), text);
}

TEST(LayoutTest, WriterRejectsWhatNoLayoutCanName)
{
    struct TCase {
        const char* Name;
        std::function<void(TLayoutTestForm&)> Change;
        const char* Message;
    };
    // A layout stores a handler only as a method name of the root. The writer therefore has to
    // find the bound pair of object and method among the root's published methods, and each of the
    // first three entries breaks that in another way. The last one fails on a class that the
    // reader could not create from its name.
    const std::vector<TCase> cases = {
        { "handler that is not published",
            [](TLayoutTestForm& f) { f.OpenGlPanel1->glDraw = TNotifyEvent(&f, &TLayoutTestForm::Hidden); },
            "Property OpenGlPanel1.glDraw: its handler is not a published method of TLayoutTestForm" },
        { "handler of another object",
            [](TLayoutTestForm& f) {
                // Binds a method of the form to the panel as its object, which takes explicit
                // casts. The method is a published one, so only the object can make the writer
                // refuse it. The test never raises the event.
                f.OpenGlPanel1->glDraw = TNotifyEvent(static_cast<TObject*>(f.OpenGlPanel1),
                    static_cast<TNotifyEvent::TMethod>(&TLayoutTestForm::PanelDraw));
            },
            "Property OpenGlPanel1.glDraw: its handler is not a published method of TLayoutTestForm" },
        { "lambda handler",
            [](TLayoutTestForm& f) { f.OpenGlPanel1->glDraw = [&f](TObject* sender) { f.PanelDraw(sender); }; },
            "Property OpenGlPanel1.glDraw: its handler is not a published method of TLayoutTestForm" },
        { "class that is not registered",
            [](TLayoutTestForm& f) { (new TLayoutTestForm(&f))->SetName("Inner"); },
            "Class TLayoutTestForm of object Inner is not registered" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = ReadTestForm("object Form1: TLayoutTestForm\n  object OpenGlPanel1: TOpenGlPanel\n  end\nend\n");
        c.Change(*form);
        try {
            WriteLayout(*form);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EWriteError& error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
    }
}

// Depth counts the form itself: Nested(1) is the form alone, and Nested(3) is the form with P2
// holding P3, followed by three ends. Each object opens on a line of its own, so object number n
// stands on line n and an error about depth can be checked by its line.
std::string Nested(int depth)
{
    std::string text = "object Form1: TLayoutTestForm\n";
    for (int i = 2; i <= depth; ++i)
        text += "object P" + std::to_string(i) + ": TPanel\n";
    for (int i = 1; i <= depth; ++i)
        text += "end\n";
    return text;
}

// Puts each panel with its end on one line, which the reader accepts because line breaks only
// separate words. Panel number i stands on line i + 1, after the form's header.
std::string ManyPanels(int count)
{
    std::string text = "object Form1: TLayoutTestForm\n";
    for (int i = 1; i <= count; ++i)
        text += "object P" + std::to_string(i) + ": TPanel end\n";
    return text + "end\n";
}

// Text and message are strings and not plain pointers, because several inputs are put together at
// run time.
struct TBadInput {
    const char* Name;
    std::string Text;
    std::string Message;
};

TEST(LayoutTest, BadInputsGiveExactMessages)
{
    const std::string head = "object Form1: TLayoutTestForm\n";
    const std::vector<TBadInput> cases = {
        { "unknown class", head + "  object X: TBogus\n  end\nend\n", "Line 2: class TBogus of object X not found" },
        { "abstract class", head + "  object X: TCustomPanel\n  end\nend\n",
            "Line 2: class TCustomPanel of object X not found" },
        { "unknown property", head + "  Bogus = 1\nend\n", "Line 2: object Form1 has no property Bogus" },
        { "unknown sub-property", head + "  Font.Bogus = 1\nend\n", "Line 2: object Form1 has no property Font.Bogus" },
        { "dots on a plain property", head + "  Caption.Text = 'x'\nend\n",
            "Line 2: object Form1 has no property Caption.Text" },
        { "string for an integer", head + "  Left = 'x'\nend\n",
            "Line 2: property Form1.Left: integer expected but string found" },
        { "integer for a boolean", head + "  OldCreateOrder = 1\nend\n",
            "Line 2: property Form1.OldCreateOrder: False or True expected but integer found" },
        { "set for a string", head + "  Caption = []\nend\n",
            "Line 2: property Form1.Caption: string expected but set found" },
        { "integer for a sub-object", head + "  Font = 1\nend\n",
            "Line 2: property Form1.Font: one of its properties expected but integer found" },
        { "string for an event", head + "  OnShow = 'FormShow'\nend\n",
            "Line 2: property Form1.OnShow: method name expected but string found" },
        { "identifier not in the enumeration", head + "  object P: TPanel\n    BevelOuter = bvDeep\n  end\nend\n",
            "Line 3: property P.BevelOuter: 'bvDeep' is not a valid value" },
        { "an enumeration name in another case is still its own", head + "  object P: TPanel\n    Align = ALMIDDLE\n  end\nend\n",
            "Line 3: property P.Align: 'ALMIDDLE' is not a valid value" },
        { "unknown set element", head + "  Font.Style = [fsBold, fsHuge]\nend\n",
            "Line 2: property Form1.Font.Style: 'fsHuge' is not a valid value" },
        { "unknown integer ident", head + "  Color = clBogus\nend\n",
            "Line 2: property Form1.Color: 'clBogus' is not a valid value" },
        { "integer above its range", head + "  Font.Charset = 256\nend\n",
            "Line 2: property Form1.Font.Charset: 256 is out of range" },
        { "integer below its range", head + "  object P: TPanel\n    TabOrder = -2\n  end\nend\n",
            "Line 3: property P.TabOrder: -2 is out of range" },
        { "integer beyond 32 bits", head + "  Left = 2147483648\nend\n",
            "Line 2: property Form1.Left: 2147483648 is out of range" },
        { "integer beyond 64 bits", head + "  Left = 99999999999999999999\nend\n",
            "Line 2: property Form1.Left: 99999999999999999999 is out of range" },
        { "hex pattern out of range", head + "  Font.Charset = $FFFFFFFF\nend\n",
            "Line 2: property Form1.Font.Charset: $FFFFFFFF is out of range" },
        { "ident value out of range", head + "  Font.Charset = clBtnFace\nend\n",
            "Line 2: property Form1.Font.Charset: 'clBtnFace' is not a valid value" },
        { "unterminated string", head + "  Caption = 'abc\nend\n", "Line 2: unterminated string" },
        { "string cut by the end of text", head + "  Caption = 'abc", "Line 2: unterminated string" },
        { "character code out of range", head + "  Caption = #1114112\nend\n",
            "Line 2: character code #1114112 out of range" },
        { "surrogate character code", head + "  Caption = #$D800\nend\n",
            "Line 2: character code #$D800 out of range" },
        { "string too long", head + "  Caption = '" + std::string(64 * 1024 + 1, 'a') + "'\nend\n",
            "Line 2: string longer than 65536 bytes" },
        { "joined string too long",
            head + "  Caption = '" + std::string(40000, 'a') + "' +\n '" + std::string(40000, 'b') + "'\nend\n",
            "Line 3: string longer than 65536 bytes" },
        { "name too long", head + "  " + std::string(256, 'N') + " = 1\nend\n",
            "Line 2: name longer than 255 characters" },
        { "unexpected character", head + "  Left = 1;\nend\n", "Line 2: unexpected character ';'" },
        { "control character", head + "  Left = 1\x01\nend\n", "Line 2: unexpected character '#1'" },
        { "digits running into letters", head + "  Left = 12ab\nend\n", "Line 2: unexpected character 'a'" },
        { "missing equals sign", head + "  Left 1\nend\n", "Line 2: '=' expected but integer 1 found" },
        { "missing value", head + "  Left =\nend\n", "Line 3: value expected but 'end' found" },
        { "join without a string", head + "  Caption = 'a' + 1\nend\n", "Line 2: string expected but integer 1 found" },
        { "set without closing bracket", head + "  Font.Style = [fsBold\nend\n",
            "Line 3: ',' or ']' expected but 'end' found" },
        { "set too large", head + "  Font.Style = [" + [] {
            // One element and 64 more make 65, one above the limit. All of them are the same, so
            // the limit counts the elements as written and not the different ones.
            std::string s = "fsBold";
            for (int i = 0; i < 64; ++i)
                s += ", fsBold";
            return s;
        }() + "]\nend\n",
            "Line 2: property Form1.Font.Style: set with more than 64 elements" },
        { "empty input", "", "Line 1: 'object' expected but end of text found" },
        { "no object keyword", "form Form1: TLayoutTestForm\nend\n", "Line 1: 'object' expected but 'form' found" },
        { "no class name", "object Form1: 3\nend\n", "Line 1: class name expected but integer 3 found" },
        { "text after the root", head + "end\nx\n", "Line 3: end of text expected but 'x' found" },
        { "missing end", head + "  Left = 1\n", "Line 3: object Form1 has no 'end'" },
        { "missing end of a nested object", head + "  object P: TPanel\n    Left = 1\nend\n",
            "Line 5: object Form1 has no 'end'" },
        { "nesting at the limit is fine but past it is not", Nested(MaxLayoutNesting + 1),
            "Line 33: objects nested deeper than 32" },
        { "oversize input", std::string(MaxLayoutSize + 1, ' '),
            "The layout has 4194305 bytes, more than the limit of 4194304" },
        { "too many objects", ManyPanels(1025), "Line 1026: more than 1024 objects" },
        { "unknown handler", head + "  OnShow = Nope\nend\n",
            "Line 2: property Form1.OnShow: the form has no method Nope" },
        { "unpublished handler", head + "  OnShow = Hidden\nend\n",
            "Line 2: property Form1.OnShow: the form has no method Hidden" },
        { "handler of the wrong type", head + "  OnShow = PanelKeyDown\nend\n",
            "Line 2: property Form1.OnShow: method PanelKeyDown does not fit this event" },
        { "idle handler for a key event", head + "  OnKeyDown = AppIdle\nend\n",
            "Line 2: property Form1.OnKeyDown: method AppIdle does not fit this event" },
        { "button handler for a mouse move",
            head + "  object G: TOpenGlPanel\n    OnMouseMove = PanelMouseDown\n  end\nend\n",
            "Line 3: property G.OnMouseMove: method PanelMouseDown does not fit this event" },
        { "move handler for a mouse wheel",
            head + "  object G: TOpenGlPanel\n    OnMouseWheel = PanelMouseMove\n  end\nend\n",
            "Line 3: property G.OnMouseWheel: method PanelMouseMove does not fit this event" },
        { "mouse handler for a notify event", head + "  OnShow = PanelMouseUp\nend\n",
            "Line 2: property Form1.OnShow: method PanelMouseUp does not fit this event" },
        { "notify handler for an event of a component's own type",
            head + "  object Q: TLayoutProbe\n    OnProbeSet = PanelDraw\n  end\nend\n",
            "Line 3: property Q.OnProbeSet: method PanelDraw does not fit this event" },
        { "handler of a component's own event type for a notify event", head + "  OnShow = ProbeSet\nend\n",
            "Line 2: property Form1.OnShow: method ProbeSet does not fit this event" },
        { "debug message handler for glDraw",
            head + "  object G: TOpenGlPanel\n    glDraw = PanelGlDebugMessage\n  end\nend\n",
            "Line 3: property G.glDraw: method PanelGlDebugMessage does not fit this event" },
        { "wrong root class", "object Form1: TForm\nend\n",
            "Line 1: the layout describes Form1 of class TForm, not TLayoutTestForm" },
        { "duplicate component name", head + "  object P: TPanel\n  end\n  object P: TPanel\n  end\nend\n",
            "Line 4: a component named P already exists" },
        { "field of the wrong class", head + "  object OpenGlPanel1: TPanel\n  end\nend\n",
            "Line 2: field OpenGlPanel1 of TLayoutTestForm cannot hold an object of class TPanel" },
    };
    for (const TBadInput& c : cases) {
        SCOPED_TRACE(c.Name);
        // The full message is compared, so a change of wording in the reader has to be followed in
        // the table.
        EXPECT_EQ(ReadError(c.Text), c.Message);
    }
}

TEST(LayoutTest, NestingAtTheLimitIsRead)
{
    auto form = ReadTestForm(Nested(MaxLayoutNesting));
    // The form is the first level, so 32 levels leave 31 panels, and the form owns them all
    // however deep they sit.
    EXPECT_EQ(form->ComponentCount(), MaxLayoutNesting - 1);
}

TEST(LayoutTest, EveryTruncationGivesAFormOrAReadError)
{
    // The second text brings together what the demo layout lacks: joined strings, a filled set, a
    // hexadecimal number, events and an object inside another. A cut can thus fall in the middle
    // of any of these.
    const std::vector<std::string> layouts = {
        Unit1LayoutForTestForm(),
        "object Form1: TLayoutTestForm\n"
        "  Caption = 'a''b'#13#10 +\n    'c'\n"
        "  Font.Style = [fsBold, fsItalic]\n"
        "  Left = -$1F\n"
        "  OnShow = FormShow\n"
        "  object Panel1: TPanel\n"
        "    object OpenGlPanel1: TOpenGlPanel\n"
        "      glDraw = PanelDraw\n"
        "      Onkeydown = PanelKeyDown\n"
        "    end\n"
        "  end\n"
        "end\n",
    };
    for (const std::string& text : layouts) {
        // Just behind the last end. The line break after it is not needed, so a text cut exactly
        // here is already whole.
        const std::size_t complete = text.rfind("end") + 3;
        // Runs from the empty text up to and including the full one.
        for (std::size_t length = 0; length <= text.size(); ++length) {
            SCOPED_TRACE(length);
            auto form = std::make_unique<TLayoutTestForm>(nullptr);
            bool read = false;
            try {
                // A view of the prefix without a copy: the rest of the text still follows in
                // memory, so a reader that looked past the given length would find more words and
                // accept a text it should refuse.
                ReadLayout(*form, std::string_view(text).substr(0, length));
                read = true;
            } catch (const EReadError&) {
            }
            // Checks both directions: a text cut earlier must be refused and not read as a smaller
            // form, and a whole one must be accepted. An exception of another type is not caught
            // above and would fail the test.
            EXPECT_EQ(read, length >= complete);
        }
    }
}
}

namespace {
// ReadMessage is what ReadErrorInto gives, with "(no error)" for a text that can be read. The last
// field lists the handlers that run while the form is destroyed, in order, each with the name of
// its sender.
struct TFuzzerFinding {
    const char* Name;
    std::string Text;
    std::string ReadMessage;
    std::vector<std::string> HandlersAsTheFormGoes;
};
}

// Inputs the fuzzer found crashing, and what reading and then destroying the
// form must give instead.
TEST(LayoutTest, FuzzerFindingsGiveAFormOrAReadErrorAndGoCleanly)
{
    const std::vector<TFuzzerFinding> cases = {
        { "the root's OnDestroy is one of its own methods, in a layout that fails further on",
            "object Form1: TLayoutTestForm\n  Left = 192107\n  Font.Height = -11\n  OnDestroy = PanelDraw\n"
            "      FullScreen = FormShow\n      Onkeydown = Pane'MS Sans TOpeif'\n  Font.Sty = []zd",
            "Line 5: object Form1 has no property FullScreen", { "PanelDraw Form1" } },
        { "a nested form's OnDestroy is a method of the root",
            "object Form1: TLayoutTestForm\n  OnDestroy = PanelDraw\n  object Form2: TForm\n"
            "    OnDestroy = FormShow\n    object Panel1: TPanel\n    end\n  end\nend\n",
            "(no error)", { "PanelDraw Form1", "FormShow Form2" } },
        // Sums of geometry the reader accepts, which overflowed as the form laid itself out.
        { "two alTop panels of the largest height", CorpusInput("overflow-align-top.dfm"), "(no error)", {} },
        { "panels aligned to every side at both ends of the range", CorpusInput("overflow-align-sides.dfm"),
            "(no error)", {} },
        { "a form at the ends of the range stored at 1 pixel per inch", CorpusInput("overflow-form-range.dfm"),
            "(no error)", {} },
    };
    for (const TFuzzerFinding& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the form so that it outlives it: handlers called during the form's
        // destruction still write to it.
        std::vector<std::string> journal;
        auto form = std::make_unique<TLayoutTestForm>(nullptr);
        // Set before reading, so that a handler run too early is journalled as well and caught by
        // the check for an empty journal.
        form->Journal = &journal;
        EXPECT_EQ(ReadErrorInto(*form, c.Text), c.ReadMessage);
        EXPECT_TRUE(journal.empty()) << "a handler ran while the layout was read";
        // Destroys the form here and not at the end of the loop body, so that the journal can be
        // compared afterwards.
        form.reset();
        EXPECT_EQ(journal, c.HandlersAsTheFormGoes);
    }
}

// What the overflowing inputs among the findings lay out: every sum held at
// the ends of the 32-bit range.
TEST(LayoutTest, AlignedGeometryAtTheEndsOfTheRangeSaturates)
{
    constexpr int Largest = std::numeric_limits<int>::max();
    auto form = ReadTestForm(CorpusInput("overflow-align-top.dfm"));
    auto* p1 = dynamic_cast<TControl*>(form->FindComponent("P1"));
    auto* p2 = dynamic_cast<TControl*>(form->FindComponent("P2"));
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ((std::vector<int> { p1->Top(), p1->Height() }), (std::vector<int> { 0, Largest }));
    // P2 is placed below P1, at 0 + 2147483647, and has the same height. Its bottom edge would be
    // twice that number, which no longer fits, so it is held at the largest value instead of
    // wrapping round to a negative one.
    EXPECT_EQ((std::vector<int> { p2->Top(), p2->Height() }), (std::vector<int> { Largest, Largest }));
    EXPECT_EQ(p2->BoundsRect().Bottom, Largest);

    // Stored at 1 pixel per inch and read at 96: 96 times, held at the ends of the range.
    form = ReadTestForm(CorpusInput("overflow-form-range.dfm"));
    // Assigning the second form has destroyed the first, so p1 and p2 must not be used from here
    // on. Left and Width stop at the upper end of the range, Top and Height at the lower one, so
    // both directions are covered.
    EXPECT_EQ((std::vector<int> { form->Left(), form->Top(), form->Width(), form->Height() }),
        (std::vector<int> { Largest, std::numeric_limits<int>::min(), Largest, std::numeric_limits<int>::min() }));
    EXPECT_EQ(form->ClientRect().Width(), Largest);
}
