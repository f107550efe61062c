/*
 * Hides one linked object and shows the other; repeating it changes nothing.
 */
#include "farm/buttonLooks.h"

#include "farm/FarmUi.h"

void buttonLooks::Switch() {
    farm_ui::SetActive(pressedLook, false);
    farm_ui::SetActive(nextLook, true);
}
