# The SHA-256 of each deliverable's render of the host's built-in phrase at its defaults
# (`vsthost render <plugin> --out f.wav`; the samples of the data chunk, as lowercase hex).
# Every build type (Release, RelWithDebInfo, Debug, the sanitizers' builds) must give these
# bits. A change that is meant to change what a deliverable plays at its defaults updates its
# line here; any other change of these hashes is a fault.
set(mirox_render_pin_Vardel_Pelvo_Head_v2_11 8a0017a37c7b26b54905b2d2ab0c8daa64eadade24e8b982cde9f4275715b327)
set(mirox_render_pin_Vardel_Pelvo_Head_v2_11_SSE 8a0017a37c7b26b54905b2d2ab0c8daa64eadade24e8b982cde9f4275715b327)
set(mirox_render_pin_Vardel_Torvig_v1.01 9bd3e317e7d40c4433dfc50720b35cfe120afbd555694c622de93b960b552d9e)
set(mirox_render_pin_Vardel_Ulvren_Preamp_v1_0 a0232a6ab23ea51b860c4bf4dc3e4928a6997b1a619981c8e42ab9f83bb906bb)
set(mirox_render_pin_Vardel_Drelk2_Rev1 d9f6a44afaf4f4d115e53802e19fd7ec02361fccf571d97bc39129049cd481d2)
set(mirox_render_pin_Zolvend_alpha 66e5407a789f612552d14ea407b1b75bebe3e390674d413864a6b2c2a301fff1)
set(mirox_render_pin_Zvn_Z70_0.6 df8e05c4e108678a476ca7f8248cdba295334ddf53bae4269c5c56aefc6ebda3)
set(mirox_render_pin_Trubek 1bd32a00c2d55ab78b01d9051b0dc236320a00af683857c42414ee3a32c17615)
