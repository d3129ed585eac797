// What a list control asks of the image strip that supplies its item icons.
#pragma once

#include <memory>

#include "platform/picture.h"

namespace platform {

class ImageSource {
public:
    ImageSource() = default;
    // A copy is another source with a lifetime of its own.
    ImageSource(const ImageSource&) {}
    ImageSource& operator=(const ImageSource&) { return *this; }
    virtual ~ImageSource() = default;

    // The picture numbered `index`, from 0. Throws std::out_of_range when the
    // source has no picture of that number.
    virtual Picture ListImages(int index) const = 0;

    // Expires when this source is destroyed, so a holder that does not own the
    // source can tell that it is gone instead of using a deleted object.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

}  // namespace platform
