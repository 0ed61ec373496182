object Form1: TLayoutTestForm
  OnDestroy = PanelDraw
  object Form2: TForm
    OnDestroy = FormShow
    object Panel1: TPanel
      Align = alClient
    end
  end
end
