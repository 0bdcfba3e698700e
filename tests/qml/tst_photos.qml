import QtQuick
import QtQuick.Controls
import QtTest
import Qiro.Design
import Qiro.Inventory

// The photo gallery and its full-screen viewer: badge, thumbnail slots, the
// "+N" veil, selection, the hero tag, and zoom blocking the pager.
TestCase {
    id: testCase
    name: "ProductPhotos"
    when: windowShown
    visible: true
    width: 420
    height: 700

    function pictures(n) {
        const out = []
        for (let i = 0; i < n; ++i)
            out.push({ url: "/nowhere/photo" + (i + 1) + ".jpg", label: "Slot " + (i + 1) })
        return out
    }

    Component {
        id: galleryComponent
        ProductImageGallery { width: 400; imageHeight: 240; heroTag: "product-image-p1" }
    }

    function makeGallery(n) {
        const gallery = createTemporaryObject(galleryComponent, testCase, { images: pictures(n) })
        verify(gallery)
        return gallery
    }
    function thumbnail(gallery, slot) { return findChild(gallery, "galleryThumbnail" + slot) }

    function test_layout_by_count_data() {
        return [
            { tag: "none", count: 0, height: 0, badge: false, row: false, filled: [] },
            { tag: "one", count: 1, height: 240, badge: false, row: false, filled: [] },
            { tag: "two", count: 2, height: 324, badge: true, row: true, filled: [true, false, false] },
            { tag: "four", count: 4, height: 324, badge: true, row: true, filled: [true, true, true] },
        ]
    }
    function test_layout_by_count(data) {
        const gallery = makeGallery(data.count)
        compare(gallery.implicitHeight, data.height)
        compare(findChild(gallery, "galleryBadge").visible, data.badge)
        compare(findChild(gallery, "galleryThumbnails").visible, data.row)
        if (data.badge)
            compare(findChild(gallery, "galleryBadgeText").text, "1/" + data.count)
        for (let i = 0; i < data.filled.length; ++i) {
            const slot = thumbnail(gallery, i)
            compare(slot.filled, data.filled[i], "slot " + i)
            // Each slot keeps a third of the row, filled or not.
            fuzzyCompare(slot.width, (400 - 20) / 3, 0.01)
        }
    }

    function test_six_pictures_show_three_thumbnails_and_plus_two() {
        const gallery = makeGallery(6)
        compare(thumbnail(gallery, 0).modelData.index, 1)
        compare(thumbnail(gallery, 1).modelData.index, 2)
        compare(thumbnail(gallery, 2).modelData.index, 3)
        compare(thumbnail(gallery, 2).more, 2)
        compare(findChild(thumbnail(gallery, 2), "galleryThumbnailMore").text, "+2")
        verify(findChild(thumbnail(gallery, 2), "galleryThumbnailVeil").visible)
        verify(!findChild(thumbnail(gallery, 0), "galleryThumbnailVeil").visible)

        const opened = createTemporaryObject(spyComponent, testCase, { target: gallery, signalName: "viewerOpened" })
        mouseClick(thumbnail(gallery, 2))
        compare(opened.count, 1)
        compare(opened.signalArguments[0][0], 0)   // the selected picture, not the veiled one
        compare(gallery.galleryState.selectedIndex, 0)
        verify(gallery.viewer)
        compare(gallery.viewer.pagerState.currentIndex, 0)
        compare(gallery.viewer.images.length, 6)
        compare(findChild(gallery.viewer.contentItem, "viewerBadgeText").text, "1/6")
        gallery.viewer.close()
    }

    function test_tapping_a_thumbnail_selects_it_with_a_click() {
        const gallery = makeGallery(3)
        hapticsLog.clear()
        mouseClick(thumbnail(gallery, 1))   // picture 3
        compare(gallery.galleryState.selectedIndex, 2)
        compare(findChild(gallery, "galleryBadgeText").text, "3/3")
        compare(hapticsLog.kinds(), ["selection"])
        // Thumbnails now list the others in order.
        compare(thumbnail(gallery, 0).modelData.index, 0)
        compare(thumbnail(gallery, 1).modelData.index, 1)
        compare(gallery.activeHeroTag, "")
        waitForRendering(gallery)   // the new thumbnails are laid out
        mouseClick(thumbnail(gallery, 0))
        compare(gallery.activeHeroTag, "product-image-p1")
    }

    function test_a_shorter_list_returns_to_the_first_picture() {
        const gallery = makeGallery(4)
        gallery.galleryState.select(3)
        gallery.images = pictures(3)
        compare(gallery.galleryState.selectedIndex, 0)
        gallery.galleryState.select(2)
        gallery.images = pictures(5)
        compare(gallery.galleryState.selectedIndex, 2)
    }

    function test_missing_local_file_shows_the_fallback() {
        const gallery = makeGallery(1)
        const picture = findChild(gallery, "galleryLargePicture")
        verify(picture.failed)
        verify(findChild(picture, "photoFallback").visible)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: viewerComponent
        ProductImageViewer {}
    }

    function makeViewer(n, start) {
        const viewer = createTemporaryObject(viewerComponent, testCase, { images: pictures(n), startIndex: start })
        viewer.open()
        tryCompare(viewer, "opened", true)
        return viewer
    }

    function test_viewer_opens_at_the_start_picture_with_its_badge_and_label() {
        const viewer = makeViewer(5, 1)
        compare(viewer.pagerState.currentIndex, 1)
        compare(findChild(viewer.contentItem, "viewerBadgeText").text, "2/5")
        compare(findChild(viewer.contentItem, "viewerLabel").label, "Slot 2")
        viewer.close()
    }

    function test_viewer_of_one_picture_has_no_badge() {
        const viewer = makeViewer(1, 0)
        verify(!findChild(viewer.contentItem, "viewerBadge").visible)
        viewer.close()
    }

    function test_zoom_blocks_swiping_until_back_at_one() {
        const viewer = makeViewer(3, 0)
        const pager = viewer.pager
        verify(pager.interactive)
        const page = pager.itemAtIndex(0)
        verify(page)

        page.zoomTo(1.5)
        verify(viewer.pagerState.zoomed)
        verify(!pager.interactive)

        page.zoomTo(1.005)   // not above 1.01: swiping again
        verify(!viewer.pagerState.zoomed)
        verify(pager.interactive)

        page.zoomTo(2)
        verify(!pager.interactive)
        page.zoomTo(1)
        verify(pager.interactive)
        viewer.close()
    }

    function test_each_page_keeps_its_own_zoom_until_the_viewer_closes() {
        const viewer = makeViewer(3, 0)
        viewer.pager.itemAtIndex(0).zoomTo(2)
        // Turning the page clears the zoomed flag; the first page keeps its scale.
        viewer.pager.currentIndex = 1
        compare(viewer.pagerState.currentIndex, 1)
        verify(!viewer.pagerState.zoomed)
        compare(viewer.pagerState.transformOf(0).scale, 2)
        viewer.close()
        compare(viewer.pagerState.transformCount, 0)
    }
}
