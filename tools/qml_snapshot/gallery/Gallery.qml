import QtQuick
import QtQuick.Layouts
import Qiro.Design

// The design-system gallery that scripts/screenshots renders: one page per
// component family, in the theme and language given (`dark`, `language`).
// A review tool for people; its sample texts are bilingual like the app's.
Rectangle {
    id: root

    property string page: "buttons"
    property bool dark: false
    property string language: "en"
    readonly property bool fr: language === "fr"
    readonly property var pages: ({
        "buttons": buttons, "fields": fields, "cards": cards, "empty": empty,
        "loading": loading, "pin": pin, "motif": motif, "stock": stock,
        "money": money, "text-styles": textStyles, "icons": icons,
        "snackbar": snackbar, "quantity": quantity,
        "shimmer-dashboard": shimmerDashboard, "shimmer-products": shimmerProducts,
        "shimmer-list": shimmerList, "shimmer-pos": shimmerPos,
        "shimmer-analytics": shimmerAnalytics, "shimmer-ai": shimmerAi
    })

    function tr(en, frText) { return fr ? frText : en }

    color: Theme.scaffold
    implicitWidth: 420
    implicitHeight: 800

    Binding { target: Theme; property: "dark"; value: root.dark }
    Binding { target: Texts; property: "language"; value: root.language }

    // The Loader sizes each page; pages do not anchor themselves to it.
    Loader {
        anchors.fill: parent
        anchors.margins: root.page.startsWith("shimmer") || root.page === "quantity" || root.page === "snackbar" ? 0 : 16
        sourceComponent: root.pages[root.page] || buttons
    }

    Component {
        id: buttons
        ColumnLayout {
            spacing: 12
            QiroButton { label: root.tr("Save", "Enregistrer") }
            QiroButton { label: root.tr("Add product", "Ajouter un produit"); icon: Icons.add }
            QiroButton { label: root.tr("Cancel", "Annuler"); isOutlined: true }
            QiroButton { label: root.tr("Delete", "Supprimer"); isOutlined: true; color: Theme.error; icon: Icons.remove }
            QiroButton { label: root.tr("Saving", "Enregistrement"); isLoading: true }
            QiroButton { label: root.tr("Saving", "Enregistrement"); isLoading: true; isOutlined: true }
            QiroButton { label: root.tr("Not available", "Indisponible"); enabled: false }
            RowLayout {
                spacing: 8
                QiroBackButton { canGoBack: true }
                QiroBackButton { canGoBack: false }
                QiroFilterChip { label: root.tr("All", "Tous"); selected: true }
                QiroFilterChip { label: root.tr("Low stock", "Stock bas") }
                QiroFilterChip { label: root.tr("Out", "Épuisé"); selected: true; selectedColor: Theme.error }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: fields
        ColumnLayout {
            spacing: 12
            QiroTextField { Layout.fillWidth: true; label: root.tr("Product name", "Nom du produit") }
            QiroTextField { Layout.fillWidth: true; label: root.tr("Price", "Prix"); text: "15000" }
            QiroTextField { Layout.fillWidth: true; hint: root.tr("Search products", "Rechercher des produits") }
            // Leading icons: with a hint, with a suffix, with a floating label.
            QiroTextField {
                Layout.fillWidth: true
                icon: DeviceStyle.glyphs.scan
                hint: root.tr("Scan or type the IMEI", "Scannez ou saisissez l'IMEI")
            }
            QiroTextField {
                Layout.fillWidth: true
                icon: "\uf05b"   // sell
                text: "85000"
                suffix: QiroText { text: "FCFA"; textStyle: Theme.label; color: Theme.grey }
            }
            QiroTextField {
                Layout.fillWidth: true
                icon: "\ue32c"   // smartphone
                label: root.tr("Model", "Modèle")
                text: "Tecno Spark 10"
            }
            QiroTextField {
                Layout.fillWidth: true
                label: root.tr("Note", "Note")
                maxLines: 3
                text: root.tr("Customer will pick it up tomorrow.", "Le client le récupère demain.")
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: cards
        ColumnLayout {
            spacing: 12
            QiroCard {
                QiroText { textStyle: Theme.heading4; text: root.tr("Today's sales", "Ventes du jour") }
            }
            QiroCard {
                accentColor: Theme.success
                QiroText { textStyle: Theme.bodyMedium; text: root.tr("Card with an accent border", "Carte avec bordure d'accent") }
            }
            QiroListItem {
                RowLayout {
                    width: parent.width
                    QiroText { Layout.fillWidth: true; text: "iPhone 13 Pro" }
                    StockIndicator { status: StockIndicator.Low; size: 18 }
                    QiroText { textStyle: Theme.currency(14); text: "450,000 FCFA" }
                }
            }
            QiroListItem {
                tappable: true
                RowLayout {
                    width: parent.width
                    QiroText { Layout.fillWidth: true; text: root.tr("Screen protector", "Protection d'écran") }
                    QiroTag { label: root.tr("new", "nouveau"); color: Theme.accent }
                }
            }
            RowLayout {
                spacing: 12
                QiroTag { label: root.tr("synced", "synchronisé"); color: Theme.success }
                QiroTag { label: root.tr("pending", "en attente"); color: Theme.warning }
                SyncIndicator { status: "synced" }
                SyncIndicator { status: "pending" }
                SyncIndicator { status: "failed" }
                SyncIndicator { status: "Synced" }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: empty
        QiroEmptyState {
            title: root.tr("No products yet", "Aucun produit pour l'instant")
            message: root.tr("Add your first product to start selling.", "Ajoutez votre premier produit pour commencer à vendre.")
            actionLabel: root.tr("Add product", "Ajouter un produit")
        }
    }

    Component {
        id: loading
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 24
                QiroLoading { Layout.alignment: Qt.AlignHCenter; size: 36 }
                QiroLoading { Layout.alignment: Qt.AlignHCenter; size: 24 }
                QiroLoading { Layout.alignment: Qt.AlignHCenter; size: 22 }
            }
        }
    }

    Component {
        id: pin
        ColumnLayout {
            spacing: 32
            Item { Layout.fillHeight: true }
            QiroText { Layout.alignment: Qt.AlignHCenter; textStyle: Theme.heading2; text: root.tr("Enter your PIN", "Entrez votre code PIN") }
            PinDots { Layout.alignment: Qt.AlignHCenter; filled: 2 }
            PinDots { Layout.alignment: Qt.AlignHCenter; filled: 4; error: true }
            CustomNumpad { Layout.fillWidth: true }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: motif
        GridLayout {
            columns: 2
            rowSpacing: 12
            columnSpacing: 12
            Repeater {
                model: [
                    { m: MotifPainter.Coin, c: MotifPainter.TopRight, en: "Customer debts", fr: "Dettes clients" },
                    { m: MotifPainter.Bearing, c: MotifPainter.TopLeft, en: "Repairs", fr: "Réparations" },
                    { m: MotifPainter.Barcode, c: MotifPainter.BottomRight, en: "Products", fr: "Produits" },
                    { m: MotifPainter.Growth, c: MotifPainter.TopLeft, en: "Growth", fr: "Croissance" },
                    { m: MotifPainter.Crates, c: MotifPainter.TopLeft, en: "Stock", fr: "Stock" },
                    { m: MotifPainter.Coin, c: MotifPainter.BottomLeft, en: "Change owed", fr: "Monnaie due" }
                ]
                QiroMotifCard {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredHeight: 150
                    motif: modelData.m
                    corner: modelData.c
                    QiroText { textStyle: Theme.label; text: root.fr ? modelData.fr : modelData.en }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: stock
        Item {
          ColumnLayout {
            anchors.centerIn: parent
            spacing: 16
            Repeater {
                model: [
                    { s: StockIndicator.Healthy, en: "In stock", fr: "En stock" },
                    { s: StockIndicator.Low, en: "Low stock", fr: "Stock bas" },
                    { s: StockIndicator.Out, en: "Out of stock", fr: "Rupture de stock" }
                ]
                RowLayout {
                    required property var modelData
                    spacing: 12
                    StockIndicator { status: modelData.s; size: 18 }
                    StockIndicator { status: modelData.s; size: 12 }
                    StockIndicator { status: modelData.s; size: 48 }
                    QiroText { text: root.fr ? modelData.fr : modelData.en }
                }
            }
          }
        }
    }

    Component {
        id: money
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 16
                QiroAnimatedMoney { amount: 1500; textStyle: Theme.currency(28) }
                QiroAnimatedMoney { amount: 1250000; currencyCode: "NGN"; textStyle: Theme.currency(20) }
                QiroAnimatedMoney { amount: 99; currencyCode: "EUR"; textStyle: Theme.currency(16, Theme.grey) }
            }
        }
    }

    Component {
        id: textStyles
        ColumnLayout {
            spacing: 6
            QiroText { textStyle: Theme.heading1; text: root.tr("Heading 1", "Titre 1") }
            QiroText { textStyle: Theme.heading2; text: root.tr("Heading 2", "Titre 2") }
            QiroText { textStyle: Theme.heading3; text: root.tr("Heading 3", "Titre 3") }
            QiroText { textStyle: Theme.heading4; text: root.tr("Heading 4", "Titre 4") }
            QiroText { textStyle: Theme.bodyLarge; text: root.tr("Body large", "Corps grand") }
            QiroText { textStyle: Theme.bodyMedium; text: root.tr("Body medium", "Corps moyen") }
            QiroText { textStyle: Theme.bodySmall; text: root.tr("Body small", "Corps petit") }
            QiroText { textStyle: Theme.label; text: root.tr("Label", "Libellé") }
            QiroText { textStyle: Theme.labelSmall; text: root.tr("Label small", "Petit libellé") }
            QiroText { textStyle: Theme.caption; text: root.tr("Caption", "Légende") }
            Rectangle {
                implicitWidth: buttonText.implicitWidth + 24
                implicitHeight: buttonText.implicitHeight + 12
                color: Theme.accent
                radius: 8
                QiroText { id: buttonText; anchors.centerIn: parent; textStyle: Theme.button; text: root.tr("Button", "Bouton") }
            }
            QiroText { textStyle: Theme.currency(28); text: "1,500 FCFA" }
            QiroText { textStyle: Theme.mono(28); text: "QIRO-2048" }
            Text { font.family: Theme.fontSerif; font.pixelSize: 20; color: Theme.textColor; text: "Playfair Display" }
            Text { font.family: Theme.fontSans; font.pixelSize: 20; color: Theme.textColor; text: "DM Sans" }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: icons
        GridLayout {
            columns: 4
            Repeater {
                model: ["grocery", "electronics", "fashion", "pharmacy", "restaurant", "hardware", "salon", "beauty", "general"]
                ColumnLayout {
                    required property string modelData
                    QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: Icons.storeCategory(modelData); size: 32; color: Theme.accent }
                    QiroText { Layout.alignment: Qt.AlignHCenter; textStyle: Theme.caption; text: modelData }
                }
            }
            Repeater {
                model: ["rent", "utilities", "fuel", "restock", "repairs", "salary", "ads", "taxes", "equipment", "other"]
                ColumnLayout {
                    required property string modelData
                    QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: Icons.expenseCategory(modelData); size: 32; color: Theme.warning }
                    QiroText { Layout.alignment: Qt.AlignHCenter; textStyle: Theme.caption; text: modelData }
                }
            }
            Repeater {
                model: ["first_sale", "sales_10", "revenue_1k", "streak_7", "night_owl", "early_bird", "loyal_customers", "unknown"]
                ColumnLayout {
                    required property string modelData
                    QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: Icons.gamificationBadge(modelData); size: 32; color: Theme.success }
                    QiroText { Layout.alignment: Qt.AlignHCenter; textStyle: Theme.caption; text: modelData }
                }
            }
            Repeater {
                model: ["startup", "growing", "established", "thriving", "elite"]
                ColumnLayout {
                    required property string modelData
                    QiroIcon { Layout.alignment: Qt.AlignHCenter; glyph: Icons.gamificationLevel(modelData); size: 32; color: Theme.info }
                    QiroText { Layout.alignment: Qt.AlignHCenter; textStyle: Theme.caption; text: modelData }
                }
            }
        }
    }

    Component {
        id: snackbar
        QiroSnackBarHost {
            id: host
            QiroText {
                anchors.centerIn: parent
                text: root.tr("Screen content", "Contenu de l'écran")
            }
            Component.onCompleted: SnackBar.show(host, root.tr("Sale saved", "Vente enregistrée"), Theme.success)
        }
    }

    Component {
        id: quantity
        Item {
            QuantitySheet {
                id: sheet
                Component.onCompleted: Qt.callLater(show, 7, false, 12, "iPhone 13 Pro 256 GB")
            }
        }
    }

    Component { id: shimmerDashboard; DashboardShimmer {} }
    Component { id: shimmerProducts; ProductListShimmer {} }
    Component { id: shimmerList; ListTileShimmer {} }
    Component { id: shimmerPos; PosShimmer {} }
    Component { id: shimmerAnalytics; AnalyticsShimmer {} }
    Component {
        id: shimmerAi
        Item {
            AiTypingShimmer { x: 16; y: 16 }
        }
    }
}
