# head_embed_images(<target> <image folder>)
# Gives a target that links the head its editor's pictures: resources/img for the plain build
# and the tests, resources/img/sse for the SSE2 build (same sizes, other pixels).
function(head_embed_images target images)
  mirox_embed_resources(${target}
    BITMAP ${images}/background_128.bmp
    PNG 1 ${images}/knob_1.png
        2 ${images}/bright_lamp_2.png
        3 ${images}/channel_toggle_3.png
        4 ${images}/slide_switch_4.png
        5 ${images}/push_button_5.png)
endfunction()
