/*
 * Builds a minimal scene from a centred picture and a home button.
 */
#include "QXSixthScene.h"

void QXSixthScene::build() {
    addPicAtCenter(512, 384, 0, kPictureTag, kPicture, this, COORD_GL);
    addHomeButton(kHomeTag);
}
