object Form1: TLayoutTestForm
  object P1: TPanel
    Align = alTop
    Height = 2147483647
  end
  object P2: TPanel
    Align = alTop
    Height = 2147483647
  end
end
