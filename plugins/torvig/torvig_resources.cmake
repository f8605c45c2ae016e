# torvig_embed_images(<target>)
# Gives a target that links the Torvig its editor's pictures.
function(torvig_embed_images target)
  set(images ${PROJECT_SOURCE_DIR}/plugins/torvig/resources/img)
  mirox_embed_resources(${target}
    BITMAP ${images}/background_128.bmp
    PNG 1 ${images}/input_knob_1.png
        2 ${images}/tall_knob_2.png
        3 ${images}/button_3.png
        4 ${images}/button_4.png
        5 ${images}/button_5.png
        6 ${images}/button_6.png
        7 ${images}/button_7.png
        8 ${images}/glass_face_8.png)
endfunction()
