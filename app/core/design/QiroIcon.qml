import QtQuick
import Qiro.Design

// One glyph of the bundled Material icon fonts: `glyph` from Icons (for
// example Icons.cloudDone or Icons.storeCategory(key)), in the "filled",
// "rounded" or "outlined" style, `size` pixels square.
Text {
    property string glyph
    property real size: 24
    property string variant: "filled"

    text: glyph
    textFormat: Text.PlainText
    width: size
    height: size
    font.family: variant === "rounded" ? Icons.roundedFamily
                 : variant === "outlined" ? Icons.outlinedFamily : Icons.family
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: Theme.textColor
}
