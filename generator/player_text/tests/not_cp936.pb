
MessageRequester("提示", "ᐁ 🎮")
