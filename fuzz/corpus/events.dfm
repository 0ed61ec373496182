object Form1: TLayoutTestForm
  Width = 400
  Height = 300
  OnCreate = FormShow
  OnDestroy = PanelDraw
  object Panel1: TPanel
    Height = 50
    Align = alTop
    OnResize = PanelDraw
  end
  object OpenGlPanel1: TOpenGlPanel
    Align = alClient
    OnResize = FormShow
    glDraw = PanelDraw
    OnMouseDown = PanelMouseDown
    OnMouseUp = PanelMouseUp
    OnMouseMove = PanelMouseMove
    OnMouseWheel = PanelMouseWheel
  end
end
