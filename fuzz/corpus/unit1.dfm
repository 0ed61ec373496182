object Form1: TLayoutTestForm
  Left = 192
  Top = 107
  Width = 870
  Height = 640
  Caption = 'Form1'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object OpenGlPanel1: TOpenGlPanel
    Left = 116
    Top = 52
    Width = 185
    Height = 201
    Cursor = -1
    BevelOuter = bvNone
    Caption = 'OpenGlPanel1'
    TabOrder = 0
    WireFrame = False
  end
end
