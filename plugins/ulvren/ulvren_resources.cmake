# ulvren_embed_images(<target>): gives a target that links the Ulvren its editor's pictures.
function(ulvren_embed_images target)
  set(images ${PROJECT_SOURCE_DIR}/plugins/ulvren/resources/img)
  mirox_embed_resources(${target}
    BITMAP ${images}/background_128.bmp
    PNG 1 ${images}/knob_1.png
        2 ${images}/spare_knob_2.png
        3 ${images}/channel_button_3.png
        4 ${images}/boost_lamp_4.png
        5 ${images}/push_button_5.png
        6 ${images}/mix_knob_6.png)
endfunction()
