import QtQuick
import QtQuick.Layouts
import Qiro.Design
import Qiro.Router
import Qiro.Bloc
import Qiro.Handsets

// "What's in stock" (route /stock-advisory): the search, then one card per
// model in stock; a card opens to its variants, and a model or a variant
// opens the answer sheet with the ready answer.
Rectangle {
    id: screen
    objectName: "stockAdvisoryScreen"
    color: Theme.scaffold

    property var texts: AppTexts.current
    property alias advisoryState: advisory

    StockAdvisoryState {
        id: advisory
        objectName: "stockAdvisoryState"
        onAnswerReady: function(message) { sheet.show(message) }
        onCopied: SnackBar.show(sheet.contentItem, SnackBar.key("adviceSheetCopied"), Theme.neutralSnack)
    }

    AnswerSheet {
        id: sheet
        objectName: "answerSheet"
        texts: screen.texts
        onOpenChat: function(number, message) {
            advisory.openChat(number, message)
            sheet.close()
        }
        onCopy: function(message) { advisory.copyAnswer(message) }
        digitsOnly: function(text) { return advisory.digitsOnly(text) }
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.space.md, Theme.stockAdvice.maxWidth)
        spacing: Theme.space.smd

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.md
            spacing: Theme.space.sm
            QiroBackButton {
                objectName: "backButton"
                canGoBack: Router.depth > 1
                onPressed: Router.popPage()
            }
            QiroText {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: screen.texts.adviceStockTitle
                textStyle: Theme.appBar.title
            }
        }
        QiroText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: screen.texts.adviceStockIntro
            textStyle: Theme.bodyMedium
            color: Theme.grey
        }
        QiroTextField {
            id: searchField
            objectName: "searchField"
            Layout.fillWidth: true
            hint: screen.texts.adviceStockSearchHint
            onTextChanged: advisory.search = text
        }

        QiroLoading {
            objectName: "advisoryLoading"
            visible: advisory.loading
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.space.xxl
            size: Theme.size.loader
        }

        ColumnLayout {
            objectName: "advisoryEmpty"
            visible: !advisory.loading && advisory.models.length === 0
            Layout.fillWidth: true
            Layout.topMargin: Theme.space.xxl
            spacing: Theme.space.sm
            QiroIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: advisory.searching ? "\uea76" : "\ue32c"   // search_off, smartphone
                variant: "rounded"
                size: Theme.size.heroIcon
                color: Theme.grey
            }
            QiroText {
                objectName: "advisoryEmptyTitle"
                Layout.alignment: Qt.AlignHCenter
                text: advisory.searching ? screen.texts.adviceStockNoMatch : screen.texts.adviceStockEmptyTitle
                textStyle: Theme.heading4
            }
            QiroText {
                visible: !advisory.searching
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.adviceStockEmptyBody
                textStyle: Theme.bodyMedium
                color: Theme.grey
            }
        }

        ListView {
            objectName: "modelList"
            visible: !advisory.loading && advisory.models.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.stockAdvice.cardGap
            model: advisory.models
            delegate: ModelCard {
                required property var modelData
                required property int index
                width: ListView.view.width
                model: modelData
                texts: screen.texts
                onAnswerModel: advisory.answer(index, "", false)
                onAnswerVariant: function(key) { advisory.answer(index, key, true) }
            }
        }
        Item { visible: advisory.loading || advisory.models.length === 0; Layout.fillHeight: true }
    }
}
