// Writes the windows' designed figures from the programs' own constants to FILE, as shell
// assignments that the real-window checks read, shell and Python alike (x11_lib.sh,
// x11_lib.py):   designed_figures FILE
// Each figure in twips as designed_NAME_twips, and in pixels at 96 dpi as designed_NAME. The
// build runs it, so that a figure changed in a program is the checks' figure.
#include "form1.h"
#include "frmtip.h"
#include "options/frmoptions.h"
#include "twips.h"

#include <cstdio>

namespace {

void figure(std::FILE *out, const char *name, float twips)
{
    std::fprintf(out, "designed_%s_twips=%g\ndesigned_%s=%g\n", name, double(twips), name,
                 double(twips / Twips::PerPixel));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "# The windows' designed figures, written by designed_figures from the"
                      " programs' constants.\ndesigned_twips_per_pixel=%g\n",
                 double(Twips::PerPixel));
    // The main window: its client area below the menu bar, its least outer width and height,
    // and the layout: the frame the design was drawn for, the margins of the view, the
    // notice's offset.
    figure(out, "main_w", Form1::ClientWidth);
    figure(out, "main_h", Form1::ClientHeight);
    figure(out, "least", Form1::MinimumOuter);
    figure(out, "frame_w", Form1::DesignedFrameWidth);
    figure(out, "frame_h", Form1::DesignedFrameHeight);
    figure(out, "view_margin_w", Form1::ViewWidthMargin);
    figure(out, "view_margin_h", Form1::ViewHeightMargin);
    figure(out, "notice_offset", Form1::NoticeOffset);
    // The Options dialog's client area.
    figure(out, "options_w", frmOptions::ClientWidth);
    figure(out, "options_h", frmOptions::ClientHeight);
    // The tip's client area and its place on the screen.
    figure(out, "tip_x", frmTip::ClientLeft);
    figure(out, "tip_y", frmTip::ClientTop);
    figure(out, "tip_w", frmTip::ClientWidth);
    figure(out, "tip_h", frmTip::ClientHeight);
    return std::fclose(out) == 0 ? 0 : 1;
}
