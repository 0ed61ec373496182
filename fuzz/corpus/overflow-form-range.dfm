object Form1: TLayoutTestForm
  Left = 2147483647
  Top = -2147483648
  Width = 2147483647
  Height = -2147483648
  PixelsPerInch = 1
  Font.Height = -4096
  object P: TPanel
    Left = -2147483648
    Width = 2147483647
    Align = alClient
  end
end
