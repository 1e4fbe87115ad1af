#pragma once
#include "framework/SceneFactory.h"

// A trivial sixth game, added from this test folder alone: one picture and
// a home button. The map offers it on its own pop-up.
class QXSixthScene : public SceneFactory<QXSixthScene> {
public:
    static constexpr int kPictureTag = 1;
    static constexpr int kHomeTag = 6;
    static constexpr const char* kPicture = "sixthRes/s6_bg.png";

protected:
    void build() override;
};
