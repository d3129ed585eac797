// What a list control asks of the image strip that supplies its item icons.
#pragma once

#include "platform/picture.h"

namespace platform {

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // The picture numbered `index`, from 0. Throws std::out_of_range when the
    // source has no picture of that number.
    virtual Picture ListImages(int index) const = 0;
};

}  // namespace platform
