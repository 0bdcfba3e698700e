import QtQuick
import QtQuick.Controls.Basic as Basic
import Qiro.Design
import Qiro.Bloc
import Qiro.Router
import Qiro.Employees

// One member: the header (avatar, name, e-mail, status tag), the code, the
// commission rate and the permission switches, the figures, then "View
// activity timeline", "Reset temporary PIN", "Deactivate employee" and
// "Save changes" (the last three only for the owner), each button held back
// only by its own action.
Rectangle {
    id: screen
    objectName: "employeeDetailScreen"
    property var texts: AppTexts.current
    // The route's path parameter; the member itself comes as `employee`.
    property string employeeId: ""
    property var employee
    color: Theme.scaffold

    EmployeeDetailState {
        id: detail
        objectName: "employeeDetailState"
        employee: screen.employee
        onMessage: (text, tone) => SnackBar.show(screen, text,
            tone === "error" ? Theme.error : tone === "warning" ? Theme.warning : Theme.success)
        onTempPinRequested: (emailSent, name, pin) => pinSheet.createObject(screen, {
            emailSent: emailSent, name: name, pin: pin, spacedPin: detail.spaced(pin),
            copy: function(p) { detail.copyPin(p) }
        }).open()
    }

    Component { id: pinSheet; TempPinSheet {} }
    Component { id: confirmSheet; ConfirmSheet {} }

    function confirm(title, message, label, color, action) {
        const sheet = confirmSheet.createObject(screen, {
            title: title, message: message, confirmLabel: label, confirmColor: color
        })
        sheet.confirmed.connect(action)
        sheet.open()
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.size.control
        color: Theme.appBar.background
        QiroBackButton {
            id: back
            anchors.left: parent.left
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            canGoBack: true
            onPressed: detail.back()
        }
        QiroText {
            objectName: "pageTitle"
            anchors.left: back.right
            anchors.leftMargin: Theme.space.smd
            anchors.verticalCenter: parent.verticalCenter
            text: screen.texts.empDetailTitle
            textStyle: Theme.appBar.title
            color: Theme.appBar.foreground
        }
    }

    Basic.ScrollView {
        id: scroller
        objectName: "employeeDetailScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth

        Column {
            id: column
            x: RouterViews.contentInset(scroller.width)
            width: scroller.width - 2 * x
            topPadding: Theme.space.md
            bottomPadding: Theme.space.xl
            spacing: Theme.space.md

            QiroCard {
                width: parent.width
                Row {
                    spacing: Theme.space.md
                    Rectangle {
                        width: Theme.settings.avatar
                        height: width
                        radius: width / 2
                        color: Theme.alpha(Theme.accent, Theme.settings.tintAlpha)
                        QiroText {
                            objectName: "detailAvatar"
                            anchors.centerIn: parent
                            text: detail.avatar
                            textStyle: Theme.restyle(Theme.heading4, { color: Theme.accent })
                        }
                    }
                    Column {
                        spacing: Theme.space.xxs
                        QiroText { objectName: "detailName"; text: detail.name; textStyle: Theme.heading4 }
                        QiroText { objectName: "detailEmail"; text: detail.email; textStyle: Theme.bodySmall; color: Theme.grey }
                        QiroTag {
                            objectName: "detailStatus"
                            label: detail.status
                            color: detail.active ? Theme.success : Theme.warning
                        }
                    }
                }
            }

            QiroCard {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: Theme.space.sm
                    QiroText { text: screen.texts.empCodeLabel; textStyle: Theme.label }
                    QiroTextField {
                        objectName: "codeField"
                        width: parent.width
                        hint: screen.texts.empCodeHint
                        text: detail.code
                        onTextEdited: (value) => detail.code = value
                    }
                    QiroText { text: screen.texts.empRateLabel; textStyle: Theme.label }
                    QiroTextField {
                        objectName: "rateField"
                        width: parent.width
                        hint: "0"
                        text: detail.rate
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextEdited: (value) => detail.rate = value
                        suffix: QiroText { text: "%"; textStyle: Theme.bodyLarge; color: Theme.grey }
                    }
                    QiroText {
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: screen.texts.empRateHelp
                        textStyle: Theme.bodySmall
                        color: Theme.grey
                    }
                    QiroText {
                        objectName: "flagsUnknown"
                        visible: !detail.flagsKnown
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: screen.texts.empFlagsUnknown
                        textStyle: Theme.bodySmall
                        color: Theme.warning
                    }
                    Repeater {
                        model: detail.flags
                        delegate: Item {
                            required property var modelData
                            objectName: "flag_" + modelData.key
                            visible: modelData.shown
                            width: column.width - 2 * Theme.card.padding
                            height: visible ? Math.max(toggle.implicitHeight, labels.implicitHeight) : 0
                            Column {
                                id: labels
                                anchors.left: parent.left
                                anchors.leftMargin: modelData.indented ? Theme.space.lg : 0
                                anchors.right: toggle.left
                                anchors.rightMargin: Theme.space.sm
                                anchors.verticalCenter: parent.verticalCenter
                                QiroText {
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    text: modelData.label
                                    textStyle: Theme.label
                                    color: modelData.enabled ? Theme.textOnSurface : Theme.grey
                                }
                                QiroText {
                                    visible: modelData.note !== ""
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    text: modelData.note
                                    textStyle: Theme.bodySmall
                                    color: Theme.grey
                                }
                            }
                            Basic.Switch {
                                id: toggle
                                objectName: "switch"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                checked: modelData.on
                                enabled: modelData.enabled
                                palette.highlight: Theme.accent
                                palette.dark: Theme.accent
                                onToggled: detail.setFlag(modelData.index, checked)
                            }
                        }
                    }
                }
            }

            Row {
                width: parent.width
                spacing: Theme.space.smd
                QiroCard {
                    width: (parent.width - parent.spacing) / 2
                    Column {
                        QiroText { text: screen.texts.empTotalSales; textStyle: Theme.caption; color: Theme.grey }
                        QiroText { objectName: "detailSales"; text: detail.totalSales; textStyle: Theme.currency(18, Theme.accent) }
                    }
                }
                QiroCard {
                    width: (parent.width - parent.spacing) / 2
                    Column {
                        QiroText { text: screen.texts.empRevenue; textStyle: Theme.caption; color: Theme.grey }
                        QiroText { objectName: "detailRevenue"; text: detail.revenue; textStyle: Theme.currency(18, Theme.success) }
                    }
                }
            }

            QiroButton {
                objectName: "viewActivity"
                width: parent.width
                label: screen.texts.empViewActivity
                isOutlined: true
                onPressed: detail.openActivity()
            }
            QiroButton {
                objectName: "resetPin"
                visible: detail.canManage
                width: parent.width
                label: screen.texts.empResetPin
                isOutlined: true
                color: Theme.warning
                isLoading: detail.resetting
                onPressed: screen.confirm(screen.texts.empResetTitle, screen.texts.empResetBody,
                                          screen.texts.empResetPin, Theme.warning, function() { detail.resetPin() })
            }
            QiroButton {
                objectName: "deactivate"
                visible: detail.canManage
                width: parent.width
                label: screen.texts.empDeactivate
                isOutlined: true
                color: Theme.error
                isLoading: detail.deactivating
                onPressed: screen.confirm(screen.texts.empDeactivateTitle, screen.texts.empDeactivateBody,
                                          screen.texts.empDeactivateConfirm, Theme.error, function() { detail.deactivate() })
            }
            QiroButton {
                objectName: "saveChanges"
                visible: detail.canManage
                width: parent.width
                label: screen.texts.empSave
                isLoading: detail.saving
                onPressed: detail.save()
            }
        }
    }
}
