# cabinet_embed_images(<target>)
# Gives a target that links the cabinet its editor's pictures (tools/skins/make_cabinet_skin.py).
function(cabinet_embed_images target)
  set(img ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/resources/img)
  mirox_embed_resources(${target}
    BITMAP ${img}/background_128.bmp
    PNG 1 ${img}/load_1.png
        2 ${img}/previous_2.png
        3 ${img}/next_3.png
        4 ${img}/knob_4.png
        5 ${img}/channel_5.png
        6 ${img}/on_off_6.png
        7 ${img}/bypass_left_7.png
        8 ${img}/phase_left_8.png
        9 ${img}/bypass_right_9.png
        10 ${img}/phase_right_10.png
        11 ${img}/link12_11.png
        12 ${img}/link34_12.png
        13 ${img}/link56_13.png
        14 ${img}/folder_right_14.png
        15 ${img}/file_list_15.png
        16 ${img}/value_label_16.png
        20 ${img}/folder_left_20.png
        22 ${img}/solo_22.png
        23 ${img}/blend_23.png)
endfunction()
