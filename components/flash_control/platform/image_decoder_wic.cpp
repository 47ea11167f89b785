// The Windows tree's picture decoder: the Windows Imaging Component. The
// header's size is checked before WIC sees the data (its decoders may
// decode the whole picture when they open it); the first frame is converted
// to 32-bit BGRA and premultiplied here, as the native decoders do. COM is
// entered on the creating thread for the decoder's lifetime (and left again
// if this entered it); the decoder is used on that thread.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <vector>

#include "geometry.hpp"
#include "image_decoder.hpp"
#include "picture_header.hpp"

namespace tivolda::flash {
namespace {

using Microsoft::WRL::ComPtr;

class Com_Apartment {
 public:
  Com_Apartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~Com_Apartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  Com_Apartment(const Com_Apartment&) = delete;
  Com_Apartment& operator=(const Com_Apartment&) = delete;

 private:
  HRESULT result_;
};

class Wic_Image_Decoder final : public Image_Decoder {
 public:
  Wic_Image_Decoder() {
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory_));
  }

  std::optional<Bitmap> Decode(Span data) override {
    const std::optional<Picture_Header> header = Read_Picture_Header(data);
    if (!factory_ || !header || !Bitmap::Fits(header->width, header->height) || data.size > MAXDWORD)
      return std::nullopt;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (FAILED(factory_->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data.data), static_cast<DWORD>(data.size))) ||
        FAILED(factory_->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
        !Bitmap::Fits(width, height) || FAILED(factory_->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
      return std::nullopt;
    const std::size_t count = std::size_t{width} * height;
    std::vector<BYTE> bgra(count * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data())))
      return std::nullopt;
    Bitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      bitmap.pixels[i] = Premultiplied(Rgba{bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i], bgra[4 * i + 3]});
    bitmap.Update_Opaque();
    return bitmap;
  }

 private:
  Com_Apartment apartment_;
  ComPtr<IWICImagingFactory> factory_;
};

}  // namespace

std::unique_ptr<Image_Decoder> Make_Platform_Image_Decoder() { return std::make_unique<Wic_Image_Decoder>(); }

}  // namespace tivolda::flash
