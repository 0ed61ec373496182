object CubeForm: TCubeForm
  Left = 160
  Top = 120
  Width = 640
  Height = 480
  Caption = 'CubeDemo'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  OnShow = FormShow
  object GlPanel: TOpenGlPanel
    Left = 0
    Top = 0
    Width = 640
    Height = 480
    Cursor = -1
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
    glDraw = GlPanelDraw
    Onkeydown = GlPanelKeyDown
    OnMouseDown = GlPanelMouseDown
    OnMouseMove = GlPanelMouseMove
    OnMouseWheel = GlPanelMouseWheel
    WireFrame = False
  end
end
