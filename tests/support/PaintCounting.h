// A control of any class that counts its repaints, for tests that wait for one.
#pragma once

template <class Control>
class TPaintCounting : public Control {
public:
    using Control::Control;
    int Paints = 0;

protected:
    void Paint() override
    {
        Control::Paint();
        ++Paints;
    }
};
