object Form1: TLayoutTestForm
  object B1: TPanel
    Align = alBottom
    Height = 2147483647
  end
  object B2: TPanel
    Align = alBottom
    Height = 2147483647
  end
  object L1: TPanel
    Align = alLeft
    Width = 2147483647
  end
  object L2: TPanel
    Align = alLeft
    Width = 2147483647
  end
  object R1: TPanel
    Align = alRight
    Width = -2147483648
  end
  object R2: TPanel
    Align = alRight
    Width = 2147483647
  end
  object C: TPanel
    Align = alClient
  end
end
