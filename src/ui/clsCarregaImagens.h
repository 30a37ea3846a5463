#pragma once

class ImageList;
class QToolBar;

// Loads the twelve toolbar pictures into image lists and gives each toolbar button its picture.
class clsCarregaImagens
{
public:
    // The twelve pictures under their keys (text table entries 1 to 12), normal or grey.
    void sg_carrega(ImageList& il, bool disabled_list) const;

    // Every plain button of the toolbar gets the picture whose key is its tag. A toolbar with a
    // list of its own for disabled buttons draws them from it; any other toolbar greys the
    // normal picture.
    void sg_CarregaImgToolbar(QToolBar* tlb, const ImageList& il,
                              const ImageList* disabledImages = nullptr) const;
};
