// For tests only: whether a picture of the Qt backend has been decoded (or,
// for a composed picture, painted) yet. Pictures are loaded with their size
// only and made when first painted or read.
#pragma once

namespace plat {
class Picture;
}

namespace plat::qtb {

bool PictureDecoded(const plat::Picture* p);

}  // namespace plat::qtb
