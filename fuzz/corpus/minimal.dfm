object Form1: TLayoutTestForm
end
