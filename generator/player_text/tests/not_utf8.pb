
MessageRequester("ÌבÊ¾", "x")
