object Form1: TLayoutTestForm
  Caption = 'it''s'#13#10 +
    'two lines'
  KeyPreview = True
  Font.Style = [fsBold, fsItalic, fsUnderline]
  OnShow = FormShow
  OnKeyDown = PanelKeyDown
  object Panel1: TPanel
    Align = alTop
    Alignment = taLeftJustify
    BevelInner = bvLowered
    BevelWidth = 2
    Color = $00FF8000
    Font.Name = 'Courier'
    ParentFont = False
    Visible = False
    object OpenGlPanel1: TOpenGlPanel
      Align = alClient
      glDraw = PanelDraw
      FullScreen = FormShow
      Onkeydown = PanelKeyDown
      WireFrame = True
    end
  end
  object Probe1: TLayoutProbe
    Probe = -$7FFFFFFF
  end
  object TPanel
    Caption = #$263A
  end
end
