
begin
SendSms(msg,number,smsaddr);

end;
