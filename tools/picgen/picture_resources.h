// The drawn pictures compiled into the program: call InitPictureResources()
// once before the first picture is loaded. Pictures are then found as
// ":/res/GIF/<id>" (the picture resources by id) and ":/res/DESIGN/<name>"
// (the forms' own pictures).
#pragma once

void InitPictureResources();
