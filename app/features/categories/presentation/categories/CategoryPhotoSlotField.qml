import QtQuick
import Qiro.Design

// A photos field of a form: the condition photo slots over the controller's
// map for the field (no unit); an empty map removes the value.
ConditionPhotoSlots {
    id: input

    required property var controller

    slotMap: (controller ? (controller.revision, controller.photoMapOf(field.key)) : ({}))
    productId: controller ? controller.productId : ""
    error: (controller ? (controller.revision, controller.showsErrorFor(field.key)) : false)
    onMapWritten: (map) => controller.setPhotoMap(field.key, map)
}
